#!/usr/bin/env bash
# Builds tgdelta optimised, unoptimised under AddressSanitizer and UndefinedBehaviorSanitizer,
# as libFuzzer targets, and twice more without the window on the integer extended arithmetic
# (with and without unsigned __int128), and runs every test of every build. UI tests run on Xvfb;
# the web page is built with emscripten and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then bash tools/deps.sh; fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build/release -j2
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTGDELTA_SANITIZE=ON -DTGDELTA_BENCH=OFF
cmake --build build/asan -j2
# The integer extended arithmetic in place of the x87, on each of its two paths: the numbers,
# the keyboard rules and tgdelta-calc, without the window.
for path in SOFT_EXTENDED SOFT_EXTENDED_PORTABLE; do
  tree="build/$(echo "$path" | tr 'A-Z_' 'a-z-')"
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF "-DTGDELTA_$path=ON"
  cmake --build "$tree" -j2
done
# The web page (WebAssembly, software extended arithmetic), tested in Chromium against the
# native tgdelta-calc of the optimised build.
TGDELTA_SKIP_DEPS=1 TGDELTA_NATIVE_CALC="$PWD/build/release/src/tgdelta-calc" bash tools/web.sh
# libFuzzer targets (clang, ASan+UBSan), each run briefly from its seed corpus.
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTGDELTA_FUZZ=ON \
  -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF -DTGDELTA_TESTS=OFF -DTGDELTA_FUZZ_SECONDS=15
cmake --build build/fuzz -j2

export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test has a timeout of its own; each run of a tree also has a budget (measured: 2-3
# minutes a tree, the fuzz targets under one): no test starts after it and a running one is
# stopped at it, so that the whole stays well inside the time the CI machine allows. Tests left
# unrun by the budget count as a failure.
run_tests() {
  local seconds=$1 log rc=0
  shift
  log=$(mktemp)
  "$@" --output-on-failure -j2 --stop-time "$(date -d "+$seconds seconds" +%H:%M:%S)" 2>&1 |
    tee "$log" || rc=1
  if grep -q "stop time has been passed" "$log"; then
    echo "tests stopped: the budget of $seconds s is used up"
    rc=1
  fi
  rm -f "$log"
  return $rc
}
status=0
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release || status=1
run_tests 150 ctest --test-dir build/fuzz || status=1
run_tests 120 ctest --test-dir build/soft-extended || status=1
run_tests 120 ctest --test-dir build/soft-extended-portable || status=1
run_tests 360 ctest --test-dir build/web -L web || status=1
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan || status=1
exit $status
