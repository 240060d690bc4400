#!/usr/bin/env bash
# Runs a command on a private virtual X server that a window manager (openbox) manages, so that
# X tests also see a desktop where windows are framed, placed and focused by someone else.
# Exits with 77 (skipped) when Xvfb or openbox is not installed.
set -euo pipefail
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
    echo "Xvfb or openbox is not installed" >&2
    exit 77
fi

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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$workdir/display" \
    >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $workdir/display ]] && break
    sleep 0.1
done
display=":$(tr -d '[:space:]' <"$workdir/display")"
[[ $display != ":" ]] || { echo "the virtual X server did not start" >&2; exit 1; }

DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is in charge once it announces itself on the root window.
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        break
    sleep 0.1
done

DISPLAY=$display "$@"
