#!/usr/bin/env bash
# Runs a Windows program under wine at twice the usual pixel density (192 dpi), so that the
# toolkit's pixels are two device pixels each: with-scaled-wine.sh RUNNER PROGRAM [ARGS...],
# RUNNER being the build's wine runner. The density is a setting of the wine prefix, so this
# uses a prefix of its own beside the runner's.
set -euo pipefail
runner=$1
shift
export ZERITH_WINEPREFIX="$(dirname "$runner")/wineprefix-192dpi"
if [[ ! -f $ZERITH_WINEPREFIX/.zerith-192dpi ]]; then
    # The runner makes the prefix on first use; the setting goes in once after that.
    env -u QT_QPA_PLATFORM "$runner" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD \
        /d 192 /f >/dev/null 2>&1
    touch "$ZERITH_WINEPREFIX/.zerith-192dpi"
fi
# The prefix's wine server, started here with none of the test's pipes: one that the test
# started would hold its output open until the server ends.
WINEPREFIX=$ZERITH_WINEPREFIX wineserver </dev/null >/dev/null 2>&1 || true
exec "$runner" "$@"
