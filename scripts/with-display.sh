#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a private virtual X server when there is
# none (always a private one with --private).
# Usage: scripts/with-display.sh [--private] COMMAND [ARGS...]
set -euo pipefail
private=false
if [[ ${1:-} == --private ]]; then
    private=true
    shift
fi
if ! $private && [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { display=":$n"; break; }
done
: "${display:?no free display number}"
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
DISPLAY=$display "$@"
