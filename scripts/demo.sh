#!/usr/bin/env bash
# Runs the composer on a fresh copy of the sample drive: in a window where a
# display can be opened, otherwise headless with a bundled key script (or the
# one VREN_KEYS names) whose screenshots land in BUILD/demo-shots/. Then it
# says whether a message was sent, from the run's exit status and from
# whether \VREN\VREN-OUT.DAT changed, and shows what was sent (and a
# rewritten hand-over record) through vren-records dump.
#   scripts/demo.sh BUILD reply|newgame
set -euo pipefail
build=${1:-build}
scenario=${2:-reply}
case $scenario in
  reply | newgame) ;;
  *) echo "usage: scripts/demo.sh BUILD reply|newgame" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
drive=$build/demo-drive
records=$build/bin/vren-records

rm -rf "$drive"
mkdir -p "$drive"
cp -r "$build/sample-drive/." "$drive/"
if [ "$scenario" = newgame ]; then
  cp "$build/sample-drive-scenarios/newgame/VREN-IN.DAT" "$drive/VREN/VREN-IN.DAT"
fi

# What the run may change, as it stood before.
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
for file in VREN-OUT.DAT VREN-IN.DAT; do
  [ -e "$drive/VREN/$file" ] && cp "$drive/VREN/$file" "$before/$file"
done
changed() { ! cmp -s "$drive/VREN/$1" "$before/$1" && [ -e "$drive/VREN/$1" ]; }

export VREN_DRIVE=$drive
if [ -z "${VREN_DISPLAY:-}" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export VREN_DISPLAY=headless
fi

status=0
if [ "${VREN_DISPLAY:-}" = headless ]; then
  shots=$build/demo-shots/$scenario
  rm -rf "$shots" && mkdir -p "$shots"
  keys=$(realpath "${VREN_KEYS:-$root/assets/demo/$scenario.keys}")
  echo "No display: running the $scenario demo headless with $keys"
  (cd "$shots" && VREN_KEYS="$keys" VREN_SCREENSHOT=final.png \
     "$build/bin/vrenmess" '\GFX\' </dev/null) || status=$?
  echo "Screenshots: $shots/"
  ls "$shots"
else
  "$build/bin/vrenmess" '\GFX\' || status=$?
fi
echo "The composer ended with status $status."

if [ "$scenario" = newgame ] && changed VREN-IN.DAT; then
  echo "The new game was set up; the hand-over record written back (\\VREN\\VREN-IN.DAT):"
  "$records" dump handover "$drive/VREN/VREN-IN.DAT"
fi
if changed VREN-OUT.DAT; then
  if [ "$status" -eq 0 ]; then
    echo "A message was sent: \\VREN\\VREN-OUT.DAT holds it."
  else
    echo "The run failed after it wrote \\VREN\\VREN-OUT.DAT; what it holds may not be whole."
  fi
  "$records" dump outgoing "$drive/VREN/VREN-OUT.DAT"
elif [ "$status" -eq 0 ]; then
  echo "No message was sent: the run ended without accepting one (\\VREN\\VREN-OUT.DAT is unchanged)."
else
  echo "No message was sent: the run failed (\\VREN\\VREN-OUT.DAT is unchanged)."
fi
exit "$status"
