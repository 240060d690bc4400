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
exec scripts/with-display.sh scripts/show-and-screenshot.sh "$app"
