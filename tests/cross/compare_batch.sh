#!/usr/bin/env bash
# Holds one build's tgdelta-calc against a reference build's, byte for byte: a measurement file
# through `--batch --raw` under every Co and R4 choice must give the same output and the same
# exit status. The candidate is a command, so it may run under an emulator (qemu, node, wine).
# Usage: compare_batch.sh REFERENCE_CALC MEASUREMENTS CANDIDATE_COMMAND...
set -uo pipefail
reference=${1:?reference tgdelta-calc}
measurements=${2:?measurement file}
shift 2
[ $# -gt 0 ] || { echo "compare_batch.sh: no candidate command" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines=$(wc -l <"$measurements")
failures=0
for co in 50.7 49.71; do
  for r4 in 3183 318.3; do
    options=(--batch --raw --co "$co" --r4 "$r4")
    "$reference" "${options[@]}" <"$measurements" >"$work/want" 2>"$work/want.err"
    want_status=$?
    start=$(date +%s.%N)
    "$@" "${options[@]}" <"$measurements" >"$work/got" 2>"$work/got.err"
    got_status=$?
    seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    name="--co $co --r4 $r4"
    if [ "$(wc -l <"$work/want")" != "$lines" ] || [ -s "$work/want.err" ]; then
      echo "FAIL $name: the reference gave $(wc -l <"$work/want") lines for $lines, stderr:"
      head -c 500 "$work/want.err"
      failures=$((failures + 1))
    elif cmp -s "$work/want" "$work/got" && [ "$got_status" = "$want_status" ] &&
      ! [ -s "$work/got.err" ]; then
      echo "same $name: $lines lines, status $got_status, candidate ${seconds} s"
    else
      failures=$((failures + 1))
      echo "FAIL $name: status $got_status (reference $want_status), $(wc -l <"$work/got") lines"
      head -c 500 "$work/got.err"
      # The first differing lines, with the measurement that gave them.
      awk -v want="$work/want" -v got="$work/got" '
        { getline w <want; g = ""; getline g <got
          if (w != g && shown++ < 5)
            printf "line %d: %s\n  reference %s\n  candidate %s\n", NR, substr($0, 1, 160), w, g }
      ' "$measurements"
    fi
  done
done
exit $((failures > 0))
