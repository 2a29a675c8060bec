#!/usr/bin/env bash
# Builds tgdelta optimised, unoptimised under AddressSanitizer and UndefinedBehaviorSanitizer,
# as libFuzzer targets, and twice more without the window on the integer extended arithmetic
# (with and without unsigned __int128), and runs every test of every build. UI tests run on Xvfb.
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
# libFuzzer targets (clang, ASan+UBSan), each run briefly from its seed corpus.
CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTGDELTA_FUZZ=ON \
  -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF -DTGDELTA_TESTS=OFF -DTGDELTA_FUZZ_SECONDS=15
cmake --build build/fuzz -j2

export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release --output-on-failure -j2 || status=1
ctest --test-dir build/fuzz --output-on-failure -j2 || status=1
ctest --test-dir build/soft-extended --output-on-failure -j2 || status=1
ctest --test-dir build/soft-extended-portable --output-on-failure -j2 || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -j2 || status=1
exit $status
