#!/usr/bin/env bash
# A screen-reader user types a measurement into the real program and hears the results.
#
# Runs inside a11y-desktop.sh (a private X server with the session and accessibility buses).
# Starts a window manager and the Orca screen reader, whose speech goes to a file through a
# speech-dispatcher module that only writes down what it is given; then starts tgdelta and types
# with real X key events: R3 = 1000, Enter, C4 = 0.012, then End (a key that changes no result).
# Passes when Orca said the results of 0.01 (1.00 %, 161.4 pF) once and those of 0.012
# (1.20 %, 161.4 pF) once, and nothing of the results after the End key.
#
# Usage: orca_hears_results.sh TGDELTA WORKDIR       Exit status 77: a needed program is missing.
set -u
program=$1
work=$2
. "$(dirname "$0")/orca-session.sh"
start_program

# Enter in the empty C4 field goes to R3.
type_keys Return 1 0 0 0 Return 0 period 0 1 2
wait_for_speech 100 "1\.20" || fail "Orca did not say the results of 0.012"
mark=$(wc -l <"$speech")
type_keys End
sleep 2

said() { grep -cF -- "$1" "$speech"; }
echo "--- what Orca said:"
cat "$speech"
echo "---"
[ "$(said "1.00 %")" = 1 ] || fail "the results of 0.01 (1.00 %) were not said exactly once"
[ "$(said "1.20 %")" = 1 ] || fail "the results of 0.012 (1.20 %) were not said exactly once"
grep -F "1.20 %" "$speech" | grep -qF "161.4" || fail "tg δ and Cx were not said together"
[ "$(said "161.4")" = 2 ] || fail "Cx 161.4 was not said once per change"
tail -n +"$((mark + 1))" "$speech" | grep -qF "pF" && fail "the End key, which changes no result, was followed by results"
echo "PASS: Orca said both results once per change"
