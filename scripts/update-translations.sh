#!/usr/bin/env bash
# Collects the window's translatable texts (tr() in the code, the captions of the .ui file) into
# app/translations/zerith_en.ts. New texts appear there unfinished: give each its English text
# (with Qt Linguist or by editing the file) before committing; the tests refuse unfinished ones.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
"$lupdate" -silent -locations none -no-obsolete -source-language zh_CN -target-language en \
    app imageio -ts app/translations/zerith_en.ts "$@"
