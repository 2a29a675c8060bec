#!/usr/bin/env bash
# Builds tgdelta twice (optimised, and unoptimised under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds. UI tests run on Xvfb; the web
# page is built with emscripten and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then bash tools/deps.sh; fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build/release -j2
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTGDELTA_SANITIZE=ON -DTGDELTA_BENCH=OFF
cmake --build build/asan -j2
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
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/release --output-on-failure -j2 || status=1
ctest --test-dir build/fuzz --output-on-failure -j2 || status=1
ctest --test-dir build/web --output-on-failure -j2 -L web || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build/asan --output-on-failure -j2 || status=1
exit $status
