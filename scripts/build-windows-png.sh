#!/usr/bin/env bash
# Builds libpng for 64-bit Windows from Debian's own libpng1.6 source package, as a static
# library against the MinGW-w64 zlib of libz-mingw-w64-dev, so that the Windows programs read
# PNG with the same library code as the Linux ones. The result is cached outside the checkout
# in a directory keyed by the source version and the options, so a machine builds it once.
# Prints the install prefix on its last line.
# Needs: mingw-w64 (posix thread model), libz-mingw-w64-dev, cmake, ninja-build, dpkg-dev,
# deb-src lines.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache_root=${ZERITH_WINDOWS_QT_CACHE:-/var/cache/zerith}
jobs=${ZERITH_JOBS:-$(nproc)}

toolchain=$here/cmake/mingw-w64-x86_64.cmake
zlib=/usr/x86_64-w64-mingw32
# The source apt would fetch: its .dsc names the version.
dsc=$(apt-get source --print-uris -qq libpng1.6 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }')
[[ -n $dsc ]] || { echo "cannot find the libpng1.6 source (deb-src lines?)" >&2; exit 1; }
version=${dsc#libpng1.6_}
version=${version%.dsc}

options=(
    -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF
    -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_EXECUTABLES=ON
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    -DZLIB_LIBRARY=$zlib/lib/libz.a -DZLIB_INCLUDE_DIR=$zlib/include
)
key=$(printf '%s\n' "$version" "${options[@]}" "$(cat "$toolchain")" | sha256sum | cut -c1-12)
prefix=$cache_root/libpng-windows-${version//[^A-Za-z0-9.]/_}-$key

if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/build-png.XXXXXX")
trap 'rm -rf "$work"' EXIT
(
    cd "$work"
    apt-get source -qq --download-only "libpng1.6=$version" >/dev/null 2>&1 ||
        { echo "cannot fetch the libpng1.6 $version source" >&2; exit 1; }
    dpkg-source -x --no-check ./*.dsc src >/dev/null
    cmake -S src -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >configure.log 2>&1 ||
        { tail -40 configure.log >&2; exit 1; }
    cmake --build build --parallel "$jobs" >build.log 2>&1 || { tail -60 build.log >&2; exit 1; }
    cmake --install build >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
)
touch "$prefix/.complete"
echo "$prefix"
