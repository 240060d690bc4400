#!/usr/bin/env bash
# Runs a Windows program under wine at a higher pixel density than the usual 96 dpi: 192 dpi
# (twice, so that the toolkit's pixels are two device pixels each) unless told otherwise:
# with-scaled-wine.sh [--dpi DPI] RUNNER PROGRAM [ARGS...], RUNNER being the build's wine runner.
# The density is a setting of the wine prefix, so this uses a prefix of its own for each density
# beside the runner's.
set -euo pipefail
dpi=192
if [[ ${1:-} == --dpi ]]; then
    dpi=$2
    shift 2
fi
runner=$1
shift
export ZERITH_WINEPREFIX="$(dirname "$runner")/wineprefix-${dpi}dpi"
if [[ ! -f $ZERITH_WINEPREFIX/.zerith-${dpi}dpi ]]; then
    # The runner makes the prefix on first use; the setting goes in once after that.
    env -u QT_QPA_PLATFORM "$runner" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD \
        /d "$dpi" /f >/dev/null 2>&1
    touch "$ZERITH_WINEPREFIX/.zerith-${dpi}dpi"
fi
# The prefix's wine server, started here with none of the test's pipes: one that the test
# started would hold its output open until the server ends.
WINEPREFIX=$ZERITH_WINEPREFIX wineserver </dev/null >/dev/null 2>&1 || true
exec "$runner" "$@"
