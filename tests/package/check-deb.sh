#!/usr/bin/env bash
# Builds the Debian package of a build tree, unpacks it into a scratch root and checks what a
# user's system would get: the file list, the dependencies, the desktop entry and software-centre
# data (with their standard validators), the icons, the manual page, and that the installed
# window's X class is the one the desktop entry names.
# Usage: check-deb.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1
version=$2
app_id=$3

scratch=$(mktemp -d)
window_pid=
cleanup() {
    [[ -n $window_pid ]] && kill "$window_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
debs=("$scratch"/out/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one .deb, got: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}

# ---- control fields ----
[[ $(dpkg-deb -f "$deb" Package) == zerith ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# One package name per alternative, without version constraints.
mapfile -t depended < <(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | grep .)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libc6 libstdc++6 fonts-wqy-microhei; do
    # Not a pipe into grep -q: grep leaves at the first match, and under pipefail the writer's
    # broken pipe would fail the check now and then.
    grep -qx "$needed" < <(printf '%s\n' "${depended[@]}") || fail "Depends lacks $needed"
done
# Nothing that only building or testing needs.
for name in "${depended[@]}"; do
    case $name in
    *-dev | *-dev-tools | cmake | ninja-build | build-essential | g++* | gcc* | libgtest* | libgmock* | \
        libbenchmark* | libasan* | libubsan* | xvfb | xdotool | clang*)
        fail "Depends names a build-only package: $name"
        ;;
    esac
done

# On Wayland the window needs the toolkit's Wayland plugin and the desktop's screenshot portal;
# they are recommended, not required, since X11 desktops do without them.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
for wanted in qt6-wayland xdg-desktop-portal; do
    grep -qx "$wanted" < <(tr ',|' '\n\n' <<<"$recommends" | sed -e 's/(.*)//' -e 's/[[:space:]]//g') ||
        fail "Recommends lacks $wanted"
done
for name in "${depended[@]}"; do
    case $name in
    sway | xdg-desktop-portal* | pipewire* | qt6-wayland) fail "Depends names $name" ;;
    esac
done

# ---- file list ----
root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=(
    usr/bin/ZerithCalculator
    usr/bin/zerith
    usr/lib/zerith/libzerith_commands.so
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/share/man/man1/zerith.1
    usr/share/doc/zerith/guide.html
    usr/share/doc/zerith/guide_en.html
    usr/share/doc/zerith/pattern-window.png
    usr/share/doc/zerith/cli.html
    usr/share/doc/zerith/format.html
    usr/share/doc/zerith/changes.html
    usr/share/doc/zerith/style.css
    usr/share/doc/zerith/preview-zoom.png
)
for size in 16 24 32 48 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [[ -f $root/$file ]] || fail "missing /$file"
done
for exe in usr/bin/ZerithCalculator usr/bin/zerith; do
    [[ -x $root/$exe ]] || fail "/$exe is not executable"
done
# Only the two programs go to bin, and everything lies under /usr.
bins=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ')
[[ $bins == "ZerithCalculator zerith " ]] || fail "unexpected programs in /usr/bin: $bins"
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files outside /usr: $outside"
# Each bitmap icon is as large as the folder it lies in says.
for size in 16 24 32 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
    [[ -f $icon ]] || continue
    actual=$(identify -format '%wx%h' "$icon")
    [[ $actual == "${size}x$size" ]] || fail "icon ${size}x$size is $actual"
done
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "SVG icon"

# ---- validators ----
desktop=$root/usr/share/applications/$app_id.desktop
if ! report=$(desktop-file-validate "$desktop" 2>&1); then
    fail "desktop-file-validate: $report"
elif grep -E ': (error|warning):' <<<"$report"; then
    fail "desktop-file-validate reports problems"
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "appstreamcli validate-tree"

entry() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[[ $(entry Exec) == /usr/bin/ZerithCalculator ]] || fail "Exec=$(entry Exec)"
[[ $(entry Icon) == "$app_id" ]] || fail "Icon=$(entry Icon)"
[[ -n $(sed -n 's/^Name\[zh_CN\]=//p' "$desktop") ]] || fail "no Chinese name"
wm_class=$(entry StartupWMClass)
[[ $wm_class =~ ^[A-Za-z0-9._-]+$ ]] || fail "StartupWMClass '$wm_class' is not plain ASCII"

# ---- the installed programs ----
man_warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$root/usr/share/man/man1/zerith.1" 2>&1)
[[ -z $man_warnings ]] || fail "manual page: $man_warnings"
grep -q '^\.SS match' "$root/usr/share/man/man1/zerith.1" || fail "manual page lacks the commands"
[[ $("$root/usr/bin/zerith" ps 102030 142A3B) == 122535-020506 ]] || fail "installed zerith"

have_display() { [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; }

# Starts `program` on the display, checks that its window appears with the class the desktop
# entry names, and closes it again.
check_window() {
    local program=$1 what=$2 window class
    QT_QPA_PLATFORM=xcb "$program" >"$scratch/window.log" 2>&1 &
    local window_pid=$!
    # Asked again each second rather than with --sync, which ends with an X error when a window
    # goes away while it looks.
    window=
    for _ in $(seq 30); do
        window=$(xdotool search --onlyvisible --pid "$window_pid" 2>/dev/null | head -n1) || true
        [[ -n $window ]] && break
        sleep 1
    done
    if [[ -n $window ]]; then
        class=$(xprop -id "$window" WM_CLASS)
        echo "$what: $class"
        [[ $class == "WM_CLASS(STRING) = \"ZerithCalculator\", \"$wm_class\"" ]] ||
            fail "$what: window class $class (the desktop entry says $wm_class)"
    else
        cat "$scratch/window.log" >&2
        fail "$what: the window did not appear"
    fi
    kill "$window_pid" 2>/dev/null || true
    wait "$window_pid" 2>/dev/null || true
}

if have_display; then
    check_window "$root/usr/bin/ZerithCalculator" "the packaged window"
else
    echo "no X display: the window class is not checked"
fi

# ---- cmake --install into a prefix of one's own ----
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
own_entry=$prefix/share/applications/$app_id.desktop
own_exec=$(sed -n 's/^Exec=//p' "$own_entry")
[[ $own_exec == "$prefix/bin/ZerithCalculator" && -x $own_exec ]] ||
    fail "an install into $prefix starts '$own_exec'"
desktop-file-validate "$own_entry" >/dev/null || fail "desktop-file-validate of the prefix's entry"
for file in "${expected[@]}"; do
    [[ -f $prefix/${file#usr/} ]] || fail "cmake --install lacks ${file#usr/}"
done
# What a menu shows and starts: the entry's icon found in the prefix's hicolor theme, and its
# Exec line bringing up the window.
own_icon=$(sed -n 's/^Icon=//p' "$own_entry")
compgen -G "$prefix/share/icons/hicolor/*/apps/$own_icon.*" >/dev/null ||
    fail "the prefix's entry names the icon '$own_icon', which its hicolor theme lacks"
if have_display; then
    check_window "$own_exec" "the window from the prefix's menu entry"
fi

if ((failures)); then
    echo "$failures problem(s) with $(basename "$deb")" >&2
    exit 1
fi
echo "$(basename "$deb"): all checks passed"
