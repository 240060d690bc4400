#!/usr/bin/env bash
# Runs a command on a private virtual X server whose one screen is split into monitors with
# xrandr --setmonitor, as a desktop of several monitors looks to programs.
# Usage: with-monitors.sh [--wm] [--scale NAME=FACTOR]... SCREEN_SIZE NAME=GEOMETRY... --
#        COMMAND [ARGS...]
#   SCREEN_SIZE is WIDTHxHEIGHT; each GEOMETRY is WIDTHxHEIGHT+X+Y in device pixels. The first
#   monitor is listed first and so is the primary one. --wm runs openbox on the server too;
#   --scale has the toolkit paint that monitor at that scale factor (the others at 1).
# Exits with 77 (skipped) when Xvfb, xrandr or (with --wm) openbox is not installed.
set -euo pipefail
wm_wanted=
scales=()
while [[ ${1:-} == --* ]]; do
    case $1 in
    --wm) wm_wanted=1 ;;
    --scale) scales+=("$2"); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
size=$1
shift
monitors=()
while [[ $# -gt 0 && $1 != -- ]]; do
    monitors+=("$1")
    shift
done
[[ ${1:-} == -- ]] && shift

for tool in Xvfb xrandr ${wm_wanted:+openbox}; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done

workdir=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# The server picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$workdir/display" \
    >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $workdir/display ]] && break
    sleep 0.1
done
display=":$(tr -d '[:space:]' <"$workdir/display")"
[[ $display != ":" ]] || { echo "the virtual X server did not start" >&2; exit 1; }
export DISPLAY=$display

# The first monitor takes over the server's one output, so that the monitor covering the whole
# screen goes away; the others are monitors without an output. Sizes in millimetres are made up.
output=$(xrandr --listmonitors | awk 'NR == 2 { print $NF }')
first=1
for monitor in "${monitors[@]}"; do
    name=${monitor%%=*}
    geometry=${monitor#*=}
    width=${geometry%%x*}
    rest=${geometry#*x}
    height=${rest%%+*}
    offset=${rest#"$height"}
    xrandr --setmonitor "$name" "$width/$((width / 4))x$height/$((height / 4))$offset" \
        "$([[ -n $first ]] && echo "$output" || echo none)" >/dev/null
    first=
done
xrandr --listmonitors >&2

if [[ -n $wm_wanted ]]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

if ((${#scales[@]})); then
    QT_SCREEN_SCALE_FACTORS=$(IFS=';'; echo "${scales[*]}")
    export QT_SCREEN_SCALE_FACTORS
fi
"$@"
