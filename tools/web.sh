#!/usr/bin/env bash
# Builds the measurement window as one self-contained web page, build/web/tgdelta.html (the
# WebAssembly module, the fonts and the icon embedded), and installs what its browser tests need.
# With TGDELTA_NATIVE_CALC set to a native tgdelta-calc, the soak and batch tests are enabled:
#   ctest --test-dir build/web -L web
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TGDELTA_SKIP_DEPS:-0}" != 1 ]; then bash tools/deps.sh; fi
export NODE_PATH=/usr/share/nodejs
# emscripten runs on the system's Node.js; the browser tests on the pinned one of tools/node.sh.
test_node=$(bash tools/node.sh)
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DTGDELTA_WEB=ON -DTGDELTA_UI=OFF \
  -DTGDELTA_TESTS=OFF -DTGDELTA_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DTGDELTA_NODE="$test_node" \
  ${TGDELTA_NATIVE_CALC:+-DTGDELTA_NATIVE_CALC="$TGDELTA_NATIVE_CALC"}
cmake --build build/web -j2 --target tgdelta_web
# The tests' npm packages, exactly as locked; none downloads a browser of its own.
stale=$("$test_node" -e '
  const lock = require("./tests/web/package-lock.json").packages;
  const installed = (name) => {
    try { return require(`./tests/web/node_modules/${name}/package.json`).version; } catch { return ""; }
  };
  const wanted = Object.keys(require("./tests/web/package.json").dependencies);
  console.log(wanted.filter((name) => lock[`node_modules/${name}`].version !== installed(name)).join(" "));
')
if [ -n "$stale" ]; then
  PATH="$(dirname "$test_node"):$PATH" PUPPETEER_SKIP_DOWNLOAD=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 \
    npm ci --prefix tests/web --no-audit --no-fund
fi
echo "The page: $(pwd)/build/web/tgdelta.html ($(stat -c %s build/web/tgdelta.html) bytes)"
