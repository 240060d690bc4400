#!/usr/bin/env bash
# Fails when the window stops being a composition of parts: a file of app/ other than the
# window's own includes frmMain.h (a part reaches shared state through the workbench), or a
# source file of app/ grows past 450 lines (a sign that a part wants splitting).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
reach=$(grep -rlE '#include[[:space:]]+[<"]([^">]*/)?frmMain\.h[">]' app |
    grep -vE '^app/(window/frmMain\.(h|cpp)|ZerithCalculator\.cpp)$' || true)
if [[ -n $reach ]]; then
    echo "These files include frmMain.h; a part reaches shared state through the workbench:" >&2
    echo "$reach" >&2
    status=1
fi
long=$(git ls-files -- 'app/*.cpp' 'app/*.h' | xargs wc -l | awk '$2 != "total" && $1 > 450 {print $2" "$1}')
if [[ -n $long ]]; then
    echo "App files past 450 lines (split them into parts):" >&2
    echo "$long" >&2
    status=1
fi
((status == 0)) && echo "Architecture: the window is composed of parts."
exit "$status"
