#!/bin/sh
# Runs a Windows program under wine in a private prefix, quietly and without offering any
# download:  wine-run.sh win64|win32 PREFIX PROGRAM.exe [ARGUMENTS...]
# The first run creates the prefix (about 20 s); runs started meanwhile wait for it.
set -e
arch=$1
prefix=$2
shift 2
export WINEARCH="$arch" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Command-line texts pass from the Unix side through the locale's character set: UTF-8.
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *.UTF-8 | *.utf8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
# The loader of the program's word size, named directly: Debian's "wine" command prefers the
# 32-bit loader whenever it is installed, also for 64-bit programs.
if [ "$arch" = win64 ]; then loader=/usr/lib/wine/wine64; else loader=/usr/lib/wine/wine; fi
server=/usr/lib/wine/wineserver64
if [ "$arch" = win32 ] && [ -x /usr/lib/wine/wineserver32 ]; then server=/usr/lib/wine/wineserver32; fi
if [ -x "$loader" ] && [ -x "$server" ]; then
  export WINELOADER="$loader" WINESERVER="$server"
else
  loader=wine server=wineserver
fi
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then "$loader" wineboot --init </dev/null >/dev/null 2>&1 || true; fi
  ) 9>"$prefix.lock"
fi
# wine's server and background processes outlive the program. Started by the program they
# would hold its output pipes open until they end (a reader waits seconds for the end of the
# output); so they are started here without them, and stay 5 s after the last program.
if "$server" -p5 </dev/null >/dev/null 2>&1; then
  "$loader" wineboot </dev/null >/dev/null 2>&1 || true
fi
exec "$loader" "$@"
