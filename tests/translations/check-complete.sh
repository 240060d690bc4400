#!/usr/bin/env bash
# Fails when a translatable text of the window has no English text yet: collects the texts of
# the sources afresh (as scripts/update-translations.sh does) into a copy of the translation
# file and lists every entry that comes out unfinished.
# Usage: check-complete.sh SOURCE_DIR [LUPDATE]
set -euo pipefail
source_dir=$1
lupdate=${2:-/usr/lib/qt6/bin/lupdate}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source_dir/app/translations/zerith_en.ts" "$scratch/zerith_en.ts"
(cd "$source_dir" && "$lupdate" -silent -locations none -no-obsolete -source-language zh_CN \
    -target-language en app imageio -ts "$scratch/zerith_en.ts")
unfinished=$(grep -c 'type="unfinished"' "$scratch/zerith_en.ts" || true)
if ((unfinished)); then
    echo "$unfinished text(s) without an English translation:" >&2
    grep -B2 'type="unfinished"' "$scratch/zerith_en.ts" | grep -o '<source>.*' >&2 || true
    echo "Run scripts/update-translations.sh and translate them in app/translations/zerith_en.ts." >&2
    exit 1
fi
echo "every text has its English translation"
