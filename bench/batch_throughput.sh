#!/usr/bin/env bash
# Measurements per second of `tgdelta-calc --batch` on a 1,000,000-line file (one core).
# Usage: bench/batch_throughput.sh path/to/tgdelta-calc
set -euo pipefail
calc=${1:?path to tgdelta-calc}
input=$(mktemp)
trap 'rm -f "$input"' EXIT
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) {
  if (i % 2) printf "%.4f\t%.2f\n", rand() - 0.5, 10 + rand() * 5000;
  else printf "%.4f\t%.2f\t%.4f\t%.2f\n", rand() / 2, 10 + rand() * 5000, rand() / 2, 10 + rand() * 5000 } }' >"$input"
for run in 1 2 3; do
  start=$(date +%s.%N)
  taskset -c 0 "$calc" --batch <"$input" >/dev/null
  end=$(date +%s.%N)
  rate=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%d", 1000000 / (e - s) }')
  echo "run $run: $rate measurements/s"
done
