#!/usr/bin/env bash
# Builds Qt 6 (Core, Gui, Widgets, Test) for 64-bit Windows from Debian's own qt6-base source
# package, the same version as the installed Linux Qt, with MinGW-w64. The result is cached
# outside the checkout in a directory keyed by the Qt version and the configure options, so a
# machine builds it once. Prints the install prefix on its last line.
# Needs: mingw-w64 (posix thread model), qt6-base-dev (the host tools), dpkg-dev, deb-src lines.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache_root=${ZERITH_WINDOWS_QT_CACHE:-/var/cache/zerith}
jobs=${ZERITH_JOBS:-$(nproc)}

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
toolchain=$here/cmake/mingw-w64-x86_64.cmake

configure_options=(
    -release -shared -opensource -confirm-license
    -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-glib
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml
    -no-feature-concurrent -no-feature-tabletevent
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -no-sql-sqlite
)
key=$(printf '%s\n' "$qt_version" "${configure_options[@]}" "$(cat "$toolchain")" |
    sha256sum | cut -c1-12)
prefix=$cache_root/qt6-windows-${qt_version//[^A-Za-z0-9.]/_}-$key

if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
(
    cd "$work"
    # A source package of exactly the installed version, with Debian's patches applied.
    apt-get source -qq --download-only "qt6-base=$qt_version" >/dev/null 2>&1 ||
        { echo "cannot fetch the qt6-base $qt_version source (deb-src lines?)" >&2; exit 1; }
    dpkg-source -x --no-check ./*.dsc src >/dev/null
    mkdir build
    cd build
    ../src/configure -prefix "$prefix" "${configure_options[@]}" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake >configure.log 2>&1 ||
        { tail -40 configure.log >&2; exit 1; }
    cmake --build . --parallel "$jobs" >build.log 2>&1 || { tail -60 build.log >&2; exit 1; }
    cmake --install . >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
)
touch "$prefix/.complete"
echo "$prefix"
