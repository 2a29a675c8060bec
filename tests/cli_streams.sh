#!/usr/bin/env bash
# tgdelta-calc and its standard streams, as a shell pipeline sees them: output that cannot be
# written and input that cannot be read end with a message and status 2; a reader that stops
# early ends it quietly.
# Usage: cli_streams.sh WORK_DIR CALC_COMMAND...   (the command may start with an emulator)
set -uo pipefail
work=${1:?work directory}
shift
calc=("$@")
mkdir -p "$work"
failures=0

# expect NAME STATUS STDERR SCRIPT: runs SCRIPT in bash with the calc command as "$@" and
# compares its exit status and its whole standard error.
expect() {
  local name=$1 want_status=$2 want_err=$3 script=$4
  local err status
  err=$(bash -c "$script" run "${calc[@]}" 2>&1 >/dev/null)
  status=$?
  if [ "$status" != "$want_status" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $name: status $status, stderr [$err]; want status $want_status, stderr [$want_err]"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

printf '1.234\t1000\n0.012\t1000\n' >"$work/short.tsv"
# Long enough that the output outlives any pipe buffer many times over.
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "%d.%03d\t1000\n", i % 7, i % 1000 }' \
  >"$work/long.tsv"

no_space="tgdelta-calc: cannot write the results: No space left on device."
bad_fd_out="tgdelta-calc: cannot write the results: Bad file descriptor."
expect "readings, output on a full disk" 2 "$no_space" '"$@" 1.234 1000 >/dev/full'
expect "batch, output on a full disk" 2 "$no_space" "\"\$@\" --batch <'$work/long.tsv' >/dev/full"
expect "help, output on a full disk" 2 "$no_space" '"$@" --help >/dev/full'
expect "batch, a directory as input" 2 \
  "tgdelta-calc: cannot read the measurements: Is a directory." "\"\$@\" --batch <'$work'"
# node opens /dev/null in place of a closed standard stream before the program starts, and
# ignores the broken-pipe signal: under node only the ignored-signal road exists.
under_node=${CLI_STREAMS_UNDER_NODE:-0}
if [ "$under_node" != 1 ]; then
  expect "readings, standard output closed" 2 "$bad_fd_out" '"$@" 1.234 1000 >&-'
  expect "batch, standard output closed" 2 "$bad_fd_out" "\"\$@\" --batch <'$work/short.tsv' >&-"
  expect "batch, standard input closed" 2 \
    "tgdelta-calc: cannot read the measurements: Bad file descriptor." '"$@" --batch <&-'
fi

# A reader that takes one line and goes: the first line arrives, nothing is said. With the
# broken-pipe signal at its default the program ends by it; with the signal ignored the failed
# write ends it with status 2, quietly as well.
for disposition in default ignored; do
  trap_line="" want_status=141
  [ "$disposition" = ignored ] || [ "$under_node" = 1 ] && want_status=2
  [ "$disposition" = ignored ] && trap_line="trap '' PIPE;"
  status=$(bash -c "$trap_line \"\$@\" --batch <'$work/long.tsv' 2>'$work/head.err' |
    head -1 >'$work/head.out'; echo \${PIPESTATUS[0]}" run "${calc[@]}")
  first=$(cat "$work/head.out")
  err=$(cat "$work/head.err")
  if [ "$first" != $'0.00\t161.4' ] || [ -n "$err" ] || [ "$status" != "$want_status" ]; then
    echo "FAIL reader goes away, signal $disposition: first line [$first], stderr [$err]," \
      "status $status (want $want_status)"
    failures=$((failures + 1))
  else
    echo "ok   reader goes away, signal $disposition"
  fi
done

# The ordinary road still works: everything read, everything written, status 0.
out=$("${calc[@]}" --batch <"$work/short.tsv")
status=$?
if [ "$status" != 0 ] || [ "$out" != $'123.40\t161.4\n1.20\t161.4' ]; then
  echo "FAIL batch to a pipe: status $status, output [$out]"
  failures=$((failures + 1))
fi

exit $((failures > 0))
