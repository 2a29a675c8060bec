#!/usr/bin/env bash
# A screen-reader user keeps a measurement with Ctrl+R while the record window is closed, and
# hears the notice the measurement window shows: the row kept, and a refusal when the results are
# blank; in English, then in Russian (the program under LANG=ru_RU.UTF-8, Orca in English).
#
# Runs inside a11y-desktop.sh like orca_hears_results.sh, with the same Orca session
# (orca-session.sh). Per language: R3 = 1000, Enter, C4 = 0.5 (the results appear), Ctrl+R (the
# row is kept), Backspace twice (C4 "0": the results go blank), Ctrl+R (refused). Passes when Orca
# said each notice once, after the results, and the journal holds one row per language.
#
# Usage: orca_hears_notice.sh TGDELTA TGDELTA_CALC WORKDIR     Exit status 77: a program is missing.
set -u
program=$1
calc=$2
work=$3
. "$(dirname "$0")/orca-session.sh"

# hears_notices LANG KEPT REFUSED: one language's run, KEPT and REFUSED the notices it says.
hears_notices() {
  start_program LANG="$1" LC_ALL= LANGUAGE=
  type_keys Return 1 0 0 0 Return 0 period 5
  wait_for_speech 100 "50\.00" || fail "$1: Orca did not say the results"
  type_keys ctrl+r
  wait_for_speech 100 "$2" || fail "$1: Orca did not say \"$2\""
  type_keys BackSpace BackSpace ctrl+r
  wait_for_speech 100 "$3" || fail "$1: Orca did not say \"$3\""
  sleep 1
  local run
  run=$(tail -n +"$((heard + 1))" "$speech")
  [ "$(grep -cF -- "$2" <<<"$run")" = 1 ] || fail "$1: \"$2\" was not said exactly once"
  [ "$(grep -cF -- "$3" <<<"$run")" = 1 ] || fail "$1: \"$3\" was not said exactly once"
  stop_program
}

hears_notices en_US.UTF-8 "Recorded: row 1" "Not recorded: the results are blank"
hears_notices ru_RU.UTF-8 "Записано: строка 2" "Не записано: результаты пусты"

echo "--- what Orca said:"
cat "$speech"
echo "---"
"$calc" --check-record "$XDG_DATA_HOME/tgdelta/record.journal" >"$work/check.txt" 2>&1 ||
  fail "tgdelta-calc --check-record: $(cat "$work/check.txt")"
grep -qF "2 rows checked" "$work/check.txt" || fail "the journal does not hold the two rows: $(cat "$work/check.txt")"
echo "PASS: Orca said each notice once, in English and in Russian"
