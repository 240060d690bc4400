#!/usr/bin/env bash
# Whole-process figures for a 4K screenshot: what a user of "zerith" waits for (start, read,
# decode, match or harvest, print), side by side with the floors and peers it is judged by.
# Usage: bench/whole_process.sh [BUILD_DIR]   (default build/release; built if missing)
#
#   cat                      cat of the same BMP file to /dev/null: the floor for reading it
#   match/1                  zerith match with one range      (goal: <= 4x cat)
#   match/16                 zerith match with 16 ranges       (goal: <= 0.3x the OpenCV peer)
#   opencv/16                the same job with OpenCV: imread, inRange per range, OR, counts
#   find/1                   zerith find with the range of match/1, first match in row order
#                            (goal: <= 2x match/1); the match lies near the top, so the rows
#                            after it are not read
#   find/1/dir5              the same in column order, which reads and searches every row
#                            (goal: <= 2x match/1 too)
#   find/1/decoded           the search of find/1 through the commands, which decode the
#                            picture with Qt Gui first (zerith pattern without points): what
#                            zerith find took before the front searched plain BMP files itself
#   harvest                  zerith harvest of the whole picture
#   numpy-unique             numpy's unique in column order, first occurrences, printed as text
#                            (goal: harvest >= 10x faster)
# Peak resident memory of match/1 is printed too (goal: <= 2x the file's size).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

packages=(hyperfine python3-numpy libopencv-dev time)
missing=()
for p in "${packages[@]}"; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] ||
        missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
if [[ ! -x $build/cli/zerith || ! -x $build/bench/opencv_match ]]; then
    cmake --preset release >/dev/null
    cmake --build "$build" --target zerith opencv_match
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=$work/shot.bmp
# A screenshot-like picture: flat panels and gradients over most of it, a photo-like noisy
# region over a third, about three million distinct colours.
/usr/bin/python3 - "$shot" <<'PY'
import sys, numpy as np
w, h = 3840, 2160
rng = np.random.default_rng(2024)
img = np.empty((h, w, 3), np.uint8)
img[:] = (0x2B, 0x2D, 0x30)
y, x = np.mgrid[0:h, 0:w]
img[:, : w // 3, 0] = (x[:, : w // 3] * 255 // (w // 3)).astype(np.uint8)
img[:, : w // 3, 1] = (y[:, : w // 3] * 255 // h).astype(np.uint8)
img[:, : w // 3, 2] = 0x80
img[h // 2 :, w // 3 :] = rng.integers(0, 256, (h - h // 2, w - w // 3, 3), dtype=np.uint8)
img[100:140, 2000:2200] = (0x1E, 0x90, 0xFF)
stride = (w * 3 + 3) & ~3
rows = np.zeros((h, stride), np.uint8)
rows[:, : w * 3] = img[::-1, :, ::-1].reshape(h, w * 3)
header = b"BM" + (54 + rows.size).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
info = (40).to_bytes(4, "little") + w.to_bytes(4, "little") + h.to_bytes(4, "little")
info += (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(4)
info += rows.size.to_bytes(4, "little") + (2835).to_bytes(4, "little") * 2 + bytes(8)
open(sys.argv[1], "wb").write(header + info + rows.tobytes())
PY
cat >"$work/unique.py" <<'PY'
import sys, numpy as np
data = open(sys.argv[1], "rb").read()
w = int.from_bytes(data[18:22], "little"); h = int.from_bytes(data[22:26], "little")
stride = (w * 3 + 3) & ~3
rows = np.frombuffer(data, np.uint8, stride * h, 54).reshape(h, stride)[::-1, : w * 3]
bgr = rows.reshape(h, w, 3).astype(np.uint32)
packed = (bgr[:, :, 2] << 16) | (bgr[:, :, 1] << 8) | bgr[:, :, 0]
column_order = packed.T.ravel()
values, first = np.unique(column_order, return_index=True)
ordered = column_order[np.sort(first)]
sys.stdout.write("\n".join(f"{v:06X}" for v in ordered.tolist()) + "\n")
PY

set16="1E90FF-080A0C"
for i in $(seq 1 15); do set16+=$(printf '|%02X%02X%02X-0A0A0A' $((i * 16)) $((255 - i * 16)) $((i * 9))); done
zerith=$build/cli/zerith
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
echo "Picture: 3840x2160 24-bit BMP, $(stat -c %s "$shot") bytes," \
    "$("$zerith" harvest "$shot" | wc -l) distinct colours"
cat "$shot" >/dev/null
hyperfine -N -w 5 -r 30 --export-json "$work/read.json" \
    -n cat "cat $shot" \
    -n match/1 "$zerith match $shot 1E90FF-080A0C" \
    -n find/1 "$zerith find $shot 1E90FF-080A0C" \
    -n find/1/dir5 "$zerith find $shot 1E90FF-080A0C --dir 5" \
    -n find/1/decoded "$zerith pattern $shot --first 1E90FF-080A0C --points ''" \
    -n match/16 "$zerith match $shot $set16" \
    -n opencv/16 "$build/bench/opencv_match $shot $set16" >/dev/null
hyperfine -w 2 -r 10 --export-json "$work/harvest.json" \
    -n harvest "$zerith harvest $shot >/dev/null" \
    -n numpy-unique "/usr/bin/python3 $work/unique.py $shot >/dev/null" >/dev/null
cmp <("$zerith" harvest "$shot") <(/usr/bin/python3 "$work/unique.py" "$shot") ||
    { echo "harvest and numpy disagree" >&2; exit 1; }
peak=$( { /usr/bin/time -f %M "$zerith" match "$shot" 1E90FF-080A0C >/dev/null; } 2>&1)
/usr/bin/python3 - "$work/read.json" "$work/harvest.json" "$peak" "$(stat -c %s "$shot")" <<'PY'
import json, sys
t = {}
for f in sys.argv[1:3]:
    for r in json.load(open(f))["results"]:
        t[r["command"]] = r["median"] * 1000
for name, ms in t.items():
    print(f"  {name:14s} {ms:8.1f} ms (median)")
peak_kb, size = int(sys.argv[3]), int(sys.argv[4])
print(f"  match/1 / cat               {t['match/1'] / t['cat']:5.2f}x   (goal <= 4)")
print(f"  find/1 / match/1            {t['find/1'] / t['match/1']:5.2f}x   (goal <= 2)")
print(f"  find/1/dir5 / match/1       {t['find/1/dir5'] / t['match/1']:5.2f}x   (goal <= 2)")
print(f"  find/1/decoded / match/1    {t['find/1/decoded'] / t['match/1']:5.2f}x")
print(f"  match/16 / opencv/16        {t['match/16'] / t['opencv/16']:5.2f}x   (goal <= 0.3)")
print(f"  numpy-unique / harvest      {t['numpy-unique'] / t['harvest']:5.2f}x   (goal >= 10)")
print(f"  match/1 peak memory / file  {peak_kb * 1024 / size:5.2f}x   (goal <= 2)")
PY
