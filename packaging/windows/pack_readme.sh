#!/bin/sh
# Writes the README.txt of a Windows .zip from packaging/windows/README.txt: the version and the
# architecture filled in, the lines marked "@window" kept (without the mark) when the package
# holds the window program and left out when it does not, and Windows line ends.
#   pack_readme.sh VERSION ARCH WINDOW(1|0) OUT.txt
set -eu
here=$(dirname "$0")
if [ "$3" = 1 ]; then window='s/^@window \{0,1\}//'; else window='/^@window/d'; fi
sed -e "s/@VERSION@/$1/" -e "s/@ARCH@/$2/" -e "$window" -e 's/$/\r/' "$here/README.txt" >"$4"
