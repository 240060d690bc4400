#!/usr/bin/env bash
# After a failed sanitizer run of ctest: runs the failed tests once more when every one of them
# failed only because LeakSanitizer's own thread-stopping tracer crashed as the process ended
# ("Tracer caught signal 11" and "LeakSanitizer has encountered a fatal error", with no
# sanitizer report and every test case passed). That crash is the sanitizer runtime's, it comes
# now and then under load, and says nothing of the program; any other failure stands.
# Usage: scripts/rerun-lsan-tracer-crashes.sh PRESET (the ctest preset whose run failed)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
dir=build/$preset/Testing/Temporary
failed=$dir/LastTestsFailed.log
[[ -s $failed && -f $dir/LastTest.log ]] || exit 1

while IFS=: read -r _ name; do
    # The test's own section of the run's log: from its "Testing:" line to its end of output.
    output=$(awk -v name="$name" '
        $0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") { inside = 1 }
        inside { print }
        inside && /^<end of output>$/ { exit }' "$dir/LastTest.log")
    if ! grep -q 'Tracer caught signal 11' <<<"$output" ||
        ! grep -q 'LeakSanitizer has encountered a fatal error' <<<"$output" ||
        grep -Eq 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|runtime error:|^FAIL!|\[  FAILED  \]' <<<"$output"; then
        exit 1
    fi
    echo "$name: LeakSanitizer's tracer crashed at the end of a passing run; running it again" >&2
done <"$failed"

scripts/with-display.sh ctest --preset "$preset" --rerun-failed
