#!/usr/bin/env bash
# Runs the composer on a fresh copy of the sample drive: in a window where a
# display can be opened, otherwise headless with a bundled key script whose
# screenshots land in BUILD/demo-shots/.
#   scripts/demo.sh BUILD reply|newgame
set -euo pipefail
build=${1:-build}
scenario=${2:-reply}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
drive=$build/demo-drive

rm -rf "$drive"
cp -r "$build/sample-drive" "$drive"
if [ "$scenario" = newgame ]; then
  cp "$build/sample-drive-scenarios/newgame/VREN-IN.DAT" "$drive/VREN/VREN-IN.DAT"
fi

export VREN_DRIVE=$drive
if [ -z "${VREN_DISPLAY:-}" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export VREN_DISPLAY=headless
fi

status=0
if [ "${VREN_DISPLAY:-}" = headless ]; then
  shots=$build/demo-shots/$scenario
  rm -rf "$shots" && mkdir -p "$shots"
  echo "No display: running the $scenario demo headless with assets/demo/$scenario.keys"
  (cd "$shots" && VREN_KEYS="$root/assets/demo/$scenario.keys" VREN_SCREENSHOT=final.png \
     "$build/bin/vrenmess" '\GFX\' </dev/null) || status=$?
  echo "Screenshots: $shots/"
  ls "$shots"
else
  "$build/bin/vrenmess" '\GFX\' || status=$?
fi
echo "The composer ended with status $status."
if [ -s "$drive/VREN/VREN-OUT.DAT" ]; then
  echo "Outgoing message (\\VREN\\VREN-OUT.DAT, first 1500 bytes, trailing blanks cut):"
  head -c 1500 "$drive/VREN/VREN-OUT.DAT" | sed 's/ *$//'; echo
fi
exit "$status"
