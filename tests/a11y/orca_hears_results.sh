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
for needed in orca speech-dispatcher openbox xdotool pgrep; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed" >&2; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"/home "$work"/config/speech-dispatcher/modules "$work"/data "$work"/cache \
  "$work"/run
chmod 700 "$work"/run
speech=$work/speech.txt
: >"$speech"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=memory
unset SPEECHD_ADDRESS

# speech-dispatcher: one output module that appends each text it is asked to say to $speech.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
LanguageDefaultModule "en" "capture"
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $speech"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
DefaultVoice "en"
EOF

pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  sleep 1
  # Orca ignores SIGTERM.
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  if [ -f "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" ]; then
    kill -KILL "$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid")" 2>/dev/null
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- what Orca said:" >&2
  cat "$speech" >&2
  exit 1
}

# Waits up to $1 tenths of a second for a line of the speech matching the regular expression $2.
wait_for_speech() {
  local i
  for ((i = 0; i < $1; ++i)); do
    grep -qE -- "$2" "$speech" && return 0
    sleep 0.1
  done
  return 1
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

# Orca refuses to start while another Orca of the same user runs: wait for it to end.
for ((i = 0; i < 40; ++i)); do
  pgrep -u "$(id -u)" -x orca >/dev/null || break
  sleep 0.5
done
orca --debug-file="$work/orca-debug.log" >"$work/orca.log" 2>&1 &
pids+=($!)
wait_for_speech 300 "Screen reader on" || fail "Orca did not start (see $work/orca.log)"

QT_ACCESSIBILITY=1 "$program" >"$work/tgdelta.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Расчет тангенса угла") ||
  fail "the window did not appear"
window=${window%%$'\n'*}
xdotool windowactivate --sync "$window" || fail "the window could not be activated"
# Orca says the focused field once the window is active.
wait_for_speech 200 "C4, 0" || fail "Orca did not speak the focused field"
sleep 1

type_keys() {
  local k
  for k in "$@"; do
    xdotool key --window "$window" --clearmodifiers "$k"
    sleep 0.7
  done
}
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
