#!/usr/bin/env bash
# The Windows build, made and tested on this Linux machine with Debian's packages: installs what
# is missing, builds Qt and libpng for Windows from Debian's qt6-base and libpng1.6 sources
# (once; cached outside the checkout), cross-builds the whole project with MinGW-w64, runs its
# tests under wine on a private virtual display, makes the portable zip
# build/windows/ZerithCalculator-<version>-windows-x64.zip and checks that it runs from an empty
# folder with nothing installed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build pkg-config dpkg-dev qt6-base-dev qt6-base-dev-tools
    mingw-w64 gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
    wine wine64 xvfb xauth x11-utils xdotool imagemagick zip unzip icoutils
)
sudo=()
((EUID == 0)) || sudo=(sudo)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# Qt for Windows is built from the source package of the installed Qt: the source archive must
# be known to apt. Without deb-src entries, add them for the archives the deb entries name.
sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
update=false
if ! grep -Eqs '^(Types:.*deb-src|deb-src[[:space:]])' "${sources[@]}"; then
    echo "Adding deb-src entries for the Debian archives in use"
    # Every enabled stanza of type deb again as deb-src, and every one-line deb entry.
    stanzas=$(for f in /etc/apt/sources.list.d/*.sources; do
        if [[ -f $f ]]; then
            awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb/ && !/(^|\n)Enabled: *no/ {
                sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
        fi
    done)
    lines=$(for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [[ -f $f ]]; then
            sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' "$f"
        fi
    done)
    if [[ -n $stanzas ]]; then
        printf '%s\n' "$stanzas" |
            "${sudo[@]}" tee /etc/apt/sources.list.d/zerith-deb-src.sources >/dev/null
    fi
    if [[ -n $lines ]]; then
        printf '%s\n' "$lines" | "${sudo[@]}" tee /etc/apt/sources.list.d/zerith-deb-src.list >/dev/null
    fi
    update=true
fi
if ((${#missing[@]})) || $update; then
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

echo "Qt for Windows (built once, then taken from the cache)"
ZERITH_WINDOWS_QT=$(scripts/build-windows-qt.sh | tail -n 1)
export ZERITH_WINDOWS_QT
echo "  $ZERITH_WINDOWS_QT"
echo "libpng for Windows (built once, then taken from the cache)"
ZERITH_WINDOWS_PNG=$(scripts/build-windows-png.sh | tail -n 1)
export ZERITH_WINDOWS_PNG
echo "  $ZERITH_WINDOWS_PNG"

cmake --preset windows >/dev/null
cmake --build --preset windows
# One wine server (and its service processes) for all the tests, started on the tests' display
# but with no pipe of ctest's: a test that happened to start it would otherwise keep its output
# open until the server ends. The runner makes the prefix on first use.
export WINEPREFIX=$PWD/build/windows/wineprefix
scripts/with-display.sh --private bash -c '
    build/windows/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
    build/windows/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
    status=0
    ctest --preset windows -j "$(nproc)" || status=$?
    wineserver -k || true
    exit "$status"'

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
zip=build/windows/ZerithCalculator-$version-windows-x64.zip
rm -f "$zip"
(cd build/windows && cpack -G ZIP >/dev/null)
[[ -f $zip ]] || { echo "cpack made no $zip" >&2; exit 1; }
scripts/with-display.sh --private scripts/check-windows-package.sh "$zip" \
    build/windows/shots/ZerithCalculator-windows.png
echo "Portable Windows package: $zip"
