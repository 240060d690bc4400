#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator. Without a display it starts a
# virtual X server, shows the window there and saves a screenshot of it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh dev
app=build/dev/app/ZerithCalculator

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    exec "$app"
fi

echo "No display found: starting the calculator on a virtual X server instead."
for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { display=":$n"; break; }
done
: "${display:?no free display number}"
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${calc:-}" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$app" &
calc=$!
for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'Zerith' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
mkdir -p build/shots
shot=$PWD/build/shots/ZerithCalculator-$(date +%Y%m%d-%H%M%S).png
# The calculator's window alone; the whole virtual screen if it cannot be found.
window=$(xdotool search --onlyvisible --name 'Zerith' 2>/dev/null | head -n 1 || true)
import -window "${window:-root}" "$shot"
echo "The calculator is running on $DISPLAY. Screenshot of its window: $shot"
echo "Press Ctrl+C to stop it."
wait "$calc"
