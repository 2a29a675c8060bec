#!/bin/sh
# Runs a window test program under wine on an X display: the one DISPLAY names, else a private
# Xvfb. The prefix's earlier wine session (its server, its desktop on the display of its time)
# is waited for first, so that this one starts on this display.
#   wine_ui.sh WINE_RUN_SH win64|win32 PREFIX PROGRAM.exe [ARGUMENTS...]
set -e
winerun=$1
arch=$2
prefix=$3
shift 3
if [ -d "$prefix" ]; then WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true; fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$winerun" "$arch" "$prefix" "$@"
fi
exec sh "$winerun" "$arch" "$prefix" "$@"
