#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build's and the sanitizer
# build's. Tests that need a real X server get a virtual one when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh dev
scripts/check-format.sh
scripts/check-architecture.sh
scripts/with-display.sh ctest --preset dev -j "$(nproc)"

cmake --preset asan >/dev/null
cmake --build --preset asan
scripts/with-display.sh ctest --preset asan -j "$(nproc)" ||
    scripts/rerun-lsan-tracer-crashes.sh asan
