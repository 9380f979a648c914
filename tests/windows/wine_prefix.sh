#!/usr/bin/env bash
# Makes the wine prefix WINEPREFIX names, once, without a display (its first
# start takes some seconds), and waits until wine has settled.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the private prefix}"
export WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # No display, and no offer to install wine's .NET and HTML engines.
  DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
fi
wineserver --wait
