# Sourced by the screen-reader tests, inside a11y-desktop.sh (a private X server with the session
# and accessibility buses): starts a window manager and the Orca screen reader, whose speech goes
# to the file $speech through a speech-dispatcher module that only writes down what it is given.
# start_program starts tgdelta and waits for Orca to speak its focused field; type_keys types
# into it with real X key events; fail ends the test with what Orca said.
#
# Expects $program (tgdelta) and $work (a scratch folder). Exits 77 (a skip) when a needed
# program is missing.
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

# Waits up to $1 tenths of a second for a line of the speech matching the regular expression $2,
# said after the first $heard lines.
heard=0
wait_for_speech() {
  local i
  for ((i = 0; i < $1; ++i)); do
    tail -n +"$((heard + 1))" "$speech" | grep -qE -- "$2" && return 0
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

# start_program [NAME=VALUE...]: starts tgdelta in that environment and waits until Orca has
# said its focused field; stop_program ends it.
start_program() {
  heard=$(wc -l <"$speech")
  env "$@" QT_ACCESSIBILITY=1 "$program" >>"$work/tgdelta.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  # Found by its process: a window title in a locale not installed (en_US.UTF-8 where only
  # C.UTF-8 is) reaches the legacy WM_NAME, which xdotool reads, mangled.
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid") ||
    fail "the window did not appear"
  window=${window%%$'\n'*}
  xdotool windowactivate --sync "$window" || fail "the window could not be activated"
  # Orca says the focused field once the window is active.
  wait_for_speech 200 "C4, 0" || fail "Orca did not speak the focused field"
  sleep 1
}
stop_program() {
  kill -TERM "$program_pid"
  wait "$program_pid" 2>/dev/null
}

type_keys() {
  local k
  for k in "$@"; do
    xdotool key --window "$window" --clearmodifiers "$k"
    sleep 0.7
  done
}
