#!/usr/bin/env bash
# Checks the portable Windows zip as a user meets it: unpacked into an empty folder, run under
# wine with a fresh prefix (nothing else installed) on the current X display, the calculator must
# show its laid-out window and zerith.exe must compute a deviation text. Saves a screenshot of
# the screen and prints its path.
# Usage: scripts/check-windows-package.sh ZIP SCREENSHOT.png
set -euo pipefail
zip=$(realpath "$1")
shot=$(realpath -m "$2")
: "${DISPLAY:?needs an X display (scripts/with-display.sh --private)}"

work=$(mktemp -d /tmp/zerith-windows-package.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Chinese Windows (wine takes the user's locale from LANG): the window in its own language.
export LANG=zh_CN.UTF-8 LC_ALL=
unset WINEPATH
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "Windows package: $*" >&2
    exit 1
}

mkdir "$work/folder"
unzip -q "$zip" -d "$work/folder"
folder=$(find "$work/folder" -mindepth 1 -maxdepth 1 -type d)
[[ -f $folder/ZerithCalculator.exe && -f $folder/zerith.exe ]] || fail "no programs in $zip"
[[ -f $folder/zerith_commands.dll ]] || fail "no zerith_commands.dll beside zerith.exe in $zip"

# What Explorer shows of each program: its icon, and its version in the file's properties.
version=$(basename "$zip" | sed -n 's/^ZerithCalculator-\(.*\)-windows-x64\.zip$/\1/p')
[[ -n $version ]] || fail "no version in the name $(basename "$zip")"
for program in ZerithCalculator.exe zerith.exe; do
    icons=$(LC_ALL=C wrestool -l --type=14 "$folder/$program" || true)
    [[ $icons == *group_icon* ]] || fail "$program has no icon"
    strings=$(LC_ALL=C wrestool -x --raw --type=16 "$folder/$program" | iconv -f UTF-16LE -t UTF-8 2>/dev/null |
        tr -d '\0' || true)
    [[ $strings == *"$version"* && $strings == *"Zerith偏色计算器"* && $strings == *"$program"* ]] ||
        fail "$program has no version resource for $version"
done

# A new prefix, made without asking anything (no Mono or Gecko downloads).
wine wineboot -i >/dev/null 2>&1
wineserver -w

out=$(wine "$folder/zerith.exe" ps 102030 142A3B 2>/dev/null | tr -d '\r')
[[ $out == 122535-020506 ]] || fail "zerith.exe ps 102030 142A3B printed '$out'"

wine "$folder/ZerithCalculator.exe" >"$work/calculator.log" 2>&1 &
# Asked again each second rather than with --sync: a window that goes away while xdotool looks
# at it (wine makes and drops a few while a program starts) ends xdotool with an X error.
window=
for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name 'Zerith' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 1
done
[[ -n $window ]] || fail "the calculator's window did not show: $(tail -5 "$work/calculator.log")"
sleep 2 # let it paint
mkdir -p "$(dirname "$shot")"
import -window root "$shot"

# The laid-out window: its full size, and more than a few colours in its part of the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
((WIDTH >= 800 && HEIGHT >= 500)) || fail "the window is only ${WIDTH}x${HEIGHT}"
colours=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
((colours >= 16)) || fail "the window shows only $colours colours (see $shot)"
echo "Windows package: zerith.exe works, the window shows (${WIDTH}x${HEIGHT}, $colours colours): $shot"
