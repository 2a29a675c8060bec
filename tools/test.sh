#!/usr/bin/env bash
# Builds tgdelta optimised, unoptimised under AddressSanitizer and UndefinedBehaviorSanitizer,
# as libFuzzer targets, and without the window on the integer extended arithmetic (natively on
# both of its paths, for 64-bit ARM and for WebAssembly), and runs every test of every build.
# UI tests run on Xvfb; the web page is built with emscripten and tested in headless browsers;
# the Windows programs are built with MinGW-w64 and tested under wine.
#
# Every stage runs and reports, whatever became of the others: a failed build fails its own
# tests (they are not run), never the rest. The summary at the end lists each stage with its
# outcome and time; the command exits 1 when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."

names=()
outcomes=()
# stage NAME COMMAND...: runs the command (a function or a program, with `set -e` inside) and
# records its outcome.
stage() {
  local name=$1
  shift
  echo "==== $name"
  local start=$SECONDS
  (set -e; "$@")
  local rc=$?
  local outcome="ok"
  if [ $rc -ne 0 ]; then outcome="FAILED (exit $rc)"; fi
  names+=("$name")
  outcomes+=("$outcome, $((SECONDS - start)) s")
  echo "==== $name: $outcome"
  return $rc
}
declare -A built
# build TREE COMMAND...: a build stage; the tree's tests run only when it succeeded.
build() {
  local tree=$1
  shift
  # Not in a condition: there bash would ignore the `set -e` of the stage's commands.
  stage "build $tree" "$@"
  if [ $? -eq 0 ]; then built[$tree]=1; fi
}
# check TREE BUDGET [WRAPPER...] ctest ...: the tests of a tree that was built.
check() {
  local tree=$1
  shift
  if [ -z "${built[$tree]:-}" ]; then
    names+=("test $tree")
    outcomes+=("FAILED (not run: the build failed)")
    return
  fi
  stage "test $tree" bash tools/run-tests.sh "$@"
}

if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then stage "install the packages" bash tools/deps.sh; fi

configure_and_build() {
  local tree=$1
  shift
  cmake -S . -B "$tree" "$@"
  cmake --build "$tree" -j2
}
build build/release configure_and_build build/release -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
build build/asan configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DTGDELTA_SANITIZE=ON \
  -DTGDELTA_BENCH=OFF
# libFuzzer targets (clang, ASan+UBSan), each run briefly from its seed corpus.
fuzz_build() {
  CXX=clang++ configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTGDELTA_FUZZ=ON \
    -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF -DTGDELTA_TESTS=OFF -DTGDELTA_FUZZ_SECONDS=15
}
build build/fuzz fuzz_build
# The calculation, the keyboard rules and tgdelta-calc with the integer extended arithmetic:
# natively on each of its two paths (with and without unsigned __int128), for 64-bit ARM (run
# under qemu-user) and for WebAssembly (run under node). Each build's tgdelta-calc is held byte
# for byte against the native x87 build's.
cross_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DTGDELTA_UI=OFF -DTGDELTA_BENCH=OFF "-DTGDELTA_REFERENCE_CALC=$PWD/build/release/src/tgdelta-calc")
build build/soft-extended configure_and_build build/soft-extended "${cross_options[@]}" \
  -DTGDELTA_SOFT_EXTENDED=ON
build build/soft-extended-portable configure_and_build build/soft-extended-portable \
  "${cross_options[@]}" -DTGDELTA_SOFT_EXTENDED_PORTABLE=ON
build build/aarch64 configure_and_build build/aarch64 "${cross_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# emscripten's tools need Debian's node modules; emcmake would run programs with a node option
# that newer Node.js refuses, so the plain node is named.
wasm_build() {
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build/wasm "${cross_options[@]}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
  cmake --build build/wasm -j2
}
build build/wasm wasm_build
# The web page (WebAssembly in the browsers), its tests held against the native build.
build build/web env TGDELTA_SKIP_DEPS=1 TGDELTA_NATIVE_CALC="$PWD/build/release/src/tgdelta-calc" \
  bash tools/web.sh

export QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=disabled:
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test has a timeout of its own; each run of a tree also has a budget (measured: 2-3
# minutes a tree, the fuzz targets under one): no test starts after it and a running one is
# stopped at it, so that the whole stays well inside the time the CI machine allows. Tests left
# unrun by the budget count as a failure (tools/run-tests.sh).
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
check build/release 420 "${xvfb[@]}" ctest --test-dir build/release
check build/fuzz 150 ctest --test-dir build/fuzz
for tree in soft-extended soft-extended-portable aarch64 wasm; do
  check "build/$tree" 300 ctest --test-dir "build/$tree"
done
check build/web 540 ctest --test-dir build/web -L web
check build/asan 420 "${xvfb[@]}" ctest --test-dir build/asan
# Windows builds (MinGW-w64, x86_64 and i686): their tests under wine, tgdelta-calc.exe held
# against build/release's tgdelta-calc, and the two .zip packages.
stage "Windows: build, test under wine, pack" bash tools/windows.sh --test

echo
echo "==== summary"
failed=0
for i in "${!names[@]}"; do
  printf '  %-44s %s\n' "${names[$i]}" "${outcomes[$i]}"
  case ${outcomes[$i]} in FAILED*) failed=$((failed + 1)) ;; esac
done
echo "stages: $((${#names[@]} - failed)) passed, $failed failed"
[ $failed -eq 0 ]
