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
# A language a test asks for (LANG) that this machine has no locale of is compiled privately
# beside the prefix: wine takes the interface language and the UTF-8 of command lines from it.
case "${LANG:-}" in
  *_*.UTF-8)
    if ! locale -a 2>/dev/null | grep -qix "${LANG%.UTF-8}.utf8"; then
      if [ ! -d "$prefix.locales/$LANG" ]; then
        mkdir -p "$prefix.locales"
        localedef -i "${LANG%.UTF-8}" -f UTF-8 "$prefix.locales/$LANG" 2>/dev/null || true
      fi
      export LOCPATH="$prefix.locales"
    fi
    ;;
esac
if [ -d "$prefix" ]; then WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true; fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$winerun" "$arch" "$prefix" "$@"
fi
exec sh "$winerun" "$arch" "$prefix" "$@"
