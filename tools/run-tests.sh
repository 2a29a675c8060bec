#!/usr/bin/env bash
# Runs a ctest command (with any wrapper before it) within a budget of seconds:
#   run-tests.sh SECONDS [WRAPPER...] ctest --test-dir TREE
# Every test has a timeout of its own; the budget stops the run as a whole: no test starts
# after it and a running one is stopped at it. Tests left unrun by the budget count as a
# failure.
set -uo pipefail
seconds=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
"$@" --output-on-failure -j2 --stop-time "$(date -d "+$seconds seconds" +%H:%M:%S)" 2>&1 |
  tee "$log" || rc=1
if grep -q "stop time has been passed" "$log"; then
  echo "tests stopped: the budget of $seconds s is used up"
  rc=1
fi
exit $rc
