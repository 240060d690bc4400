#!/usr/bin/env bash
# Starts the calculator on the current display, saves a screenshot of its window once it is up,
# prints the screenshot's path, and keeps the calculator running until it is closed.
# Usage: scripts/show-and-screenshot.sh PATH-TO-ZerithCalculator
set -euo pipefail
app=$1

"$app" &
calc=$!
trap 'kill "$calc" 2>/dev/null || true' EXIT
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
