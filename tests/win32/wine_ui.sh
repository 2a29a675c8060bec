#!/bin/sh
# Runs a window test program under wine on an X display: the one DISPLAY names, else a private
# Xvfb. The prefix's earlier wine session is waited for first, so that this one starts on this
# display.
#   wine_ui.sh WINE_RUN_SH win64|win32 PREFIX PROGRAM.exe [ARGUMENTS...]
set -e
winerun=$1
arch=$2
prefix=$3
shift 3
# The shared runner makes the prefix once (the first start takes a while).
if [ ! -f "$prefix/system.reg" ]; then sh "$winerun" "$arch" "$prefix" wineboot >/dev/null 2>&1; fi
export WINEARCH="$arch" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -w 2>/dev/null || true
wine=wine
# A 64-bit program under the 64-bit loader itself (Debian's wrapper tries the 32-bit one first).
if [ "$arch" = win64 ] && [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$wine" "$@"
fi
exec "$wine" "$@"
