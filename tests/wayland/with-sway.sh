#!/usr/bin/env bash
# Runs a command inside a private headless Wayland desktop: sway on virtual outputs, its own
# session bus, the screenshot portal and pipewire; all of it is stopped again afterwards and the
# command's exit status is returned. Run as root (as CI is), it creates an unprivileged user and
# runs the desktop and the command as that user, since the portal refuses root's session.
#
# Usage: tests/wayland/with-sway.sh [--scale N] [--outputs N] [--size WxH] [--] COMMAND [ARGS...]
#   --scale   the scale of every output (default 1)
#   --outputs how many outputs, side by side left to right (default 1)
#   --size    each output's mode in device pixels (default 1024x768)
# The command sees WAYLAND_DISPLAY, DISPLAY (XWayland), DBUS_SESSION_BUS_ADDRESS and
# XDG_RUNTIME_DIR of the private desktop, and ZERITH_SWAY_SCALE, ZERITH_SWAY_OUTPUTS and
# ZERITH_SWAY_SIZE with what it was given. Set ZERITH_SWAY_LOGS=1 to see the desktop's logs when
# the command fails.
set -euo pipefail

scale=1 outputs=1 size=1024x768
while (($#)); do
    case $1 in
    --scale) scale=$2; shift 2 ;;
    --outputs) outputs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
(($#)) || { echo "usage: $0 [--scale N] [--outputs N] [--size WxH] COMMAND..." >&2; exit 2; }

self=$(readlink -f "$0")
user=zerith-wayland

if ((EUID == 0)); then
    id -u "$user" >/dev/null 2>&1 ||
        useradd --system --create-home --home-dir "/var/lib/$user" --shell /usr/sbin/nologin \
            "$user"
    # The command's own environment goes along (the test's settings), without root's session.
    exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- \
        env PATH="$PATH" HOME="/var/lib/$user" USER="$user" LANG="${LANG:-C.UTF-8}" \
        $(env | grep -E '^(QT_|ZERITH_|ASAN_|UBSAN_|LSAN_|GTEST_)' | tr '\n' ' ') \
        "$self" --scale "$scale" --outputs "$outputs" --size "$size" -- "$@"
fi

if [[ -z ${ZERITH_SWAY_INSIDE:-} ]]; then
    runtime=$(mktemp -d /tmp/zerith-wayland.XXXXXX)
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    status=0
    ZERITH_SWAY_INSIDE=1 XDG_RUNTIME_DIR=$runtime \
        dbus-run-session -- "$self" --scale "$scale" --outputs "$outputs" --size "$size" -- "$@" ||
        status=$?
    exit "$status"
fi
unset ZERITH_SWAY_INSIDE

# Inside the private session bus from here on.
pids=()
stop() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap stop EXIT
log=$XDG_RUNTIME_DIR/log
mkdir -p "$log"

width=${size%x*} height=${size#*x}
logicalWidth=$((width / scale))
config=$XDG_RUNTIME_DIR/sway.conf
{
    echo "xwayland enable"
    echo "default_border none"
    echo "focus_follows_mouse no"
    for ((i = 1; i <= outputs; i++)); do
        x=$(((i - 1) * logicalWidth))
        echo "output HEADLESS-$i mode ${width}x${height} scale $scale position $x 0 bg #000000 solid_color"
    done
} >"$config"
export ZERITH_SWAY_SCALE=$scale ZERITH_SWAY_OUTPUTS=$outputs ZERITH_SWAY_SIZE=$size

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
export WLR_HEADLESS_OUTPUTS=$outputs
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
unset DISPLAY WAYLAND_DISPLAY

sway --config "$config" >"$log/sway" 2>&1 &
pids+=($!)
socket=
for _ in $(seq 200); do
    for s in "$XDG_RUNTIME_DIR"/wayland-*; do
        [[ -S $s ]] && { socket=$(basename "$s"); break; }
    done
    [[ -n $socket ]] && swaymsg -s "$XDG_RUNTIME_DIR"/sway-ipc.*.sock -t get_outputs >/dev/null 2>&1 && break
    sleep 0.05
done
[[ -n $socket ]] || { echo "sway did not start:" >&2; cat "$log/sway" >&2; exit 1; }
export WAYLAND_DISPLAY=$socket
export SWAYSOCK=$(echo "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)

# sway listens for X clients itself and starts XWayland for the first; its programs get the
# display's name.
swaymsg exec "printenv DISPLAY >$XDG_RUNTIME_DIR/display" >/dev/null
for _ in $(seq 100); do
    [[ -s $XDG_RUNTIME_DIR/display ]] && break
    sleep 0.02
done
display=$(cat "$XDG_RUNTIME_DIR/display" 2>/dev/null || true)
[[ -n $display ]] && export DISPLAY=$display

# The portal and its backends are started by the bus when first asked, with this environment.
# The GTK backend, there for the portal's access checks, is kept off the accessibility bus,
# which it does not need.
export NO_AT_BRIDGE=1 GTK_A11Y=none
dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR NO_AT_BRIDGE GTK_A11Y ${DISPLAY:+DISPLAY}

# Started one after the other, each once the one before is ready: pipewire (the screenshot
# backend needs it when it starts), the backends, then the portal. Left to the bus to start on
# demand, the portal now and then waited the bus's 25 s for a backend still starting.
pipewire >"$log/pipewire" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    [[ -S $XDG_RUNTIME_DIR/pipewire-0 ]] && break
    sleep 0.02
done
started() { # NAME: waits until NAME is on the bus
    gdbus wait --session --timeout 20 "$1" ||
        { echo "$1 did not start:" >&2; tail -n 30 "$log"/* >&2; exit 1; }
}
/usr/libexec/xdg-desktop-portal-wlr >"$log/portal-wlr" 2>&1 &
pids+=($!)
/usr/libexec/xdg-desktop-portal-gtk >"$log/portal-gtk" 2>&1 &
pids+=($!)
started org.freedesktop.impl.portal.desktop.wlr
started org.freedesktop.impl.portal.desktop.gtk
/usr/libexec/xdg-desktop-portal >"$log/portal" 2>&1 &
pids+=($!)
started org.freedesktop.portal.Desktop

status=0
"$@" || status=$?
if ((status != 0)) && [[ -n ${ZERITH_SWAY_LOGS:-} ]]; then
    tail -n 50 "$log"/* >&2
fi
exit "$status"
