#!/usr/bin/env bash
# Installs the Debian packages this project needs that are not installed yet (with sudo when
# not root), then configures and builds the given CMake preset (default: dev).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libpng-dev
    libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-randr0-dev
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    xvfb xauth xdotool x11-xserver-utils x11-utils imagemagick xdg-utils openbox
    fonts-wqy-microhei
    dpkg-dev desktop-file-utils appstream libxml2-utils groff-base
    qt6-l10n-tools qt6-translations-l10n
    sway xwayland qt6-wayland dbus-user-session
    xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire grim
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

preset=${1:-dev}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
