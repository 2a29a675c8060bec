#!/usr/bin/env bash
# Builds tgdelta twice (optimised, and unoptimised under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds. UI tests run on Xvfb. Then
# the Windows builds, tested under wine (tools/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then bash tools/deps.sh; fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build/release -j2
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTGDELTA_SANITIZE=ON -DTGDELTA_BENCH=OFF
cmake --build build/asan -j2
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
# unrun by the budget count as a failure (tools/run-tests.sh).
run_tests() { bash tools/run-tests.sh "$@"; }
status=0
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release || status=1
run_tests 150 ctest --test-dir build/fuzz || status=1
run_tests 420 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan || status=1
# Windows builds (MinGW-w64, x86_64 and i686): their tests under wine, tgdelta-calc.exe held
# against build/release's tgdelta-calc, and the two .zip packages.
bash tools/windows.sh --test || status=1
exit $status
