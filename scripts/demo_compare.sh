#!/usr/bin/env bash
# Runs both demos (scripts/demo.sh reply and newgame) headless with a fixed
# clock and keeps what they leave: the screenshots, the records of the drive
# and what the script printed. Given a second folder kept the same way (by an
# earlier build, before a change that must not change behaviour), it
# compares the two byte for byte and says which files differ.
#   scripts/demo_compare.sh BUILD KEEP-DIR [BEFORE-DIR]
# Exit status: 0 kept (and the same as BEFORE-DIR), 1 different, 2 usage.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: scripts/demo_compare.sh BUILD KEEP-DIR [BEFORE-DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
keep=$2
before=${3:-}
clock=1993-12-24T14:05:09

rm -rf "$keep"
mkdir -p "$keep"
for scenario in reply newgame; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY VREN_DISPLAY=headless VREN_CLOCK=$clock \
    "$root/scripts/demo.sh" "$build" "$scenario" >"$keep/$scenario.log" 2>&1 || status=$?
  echo "status $status" >>"$keep/$scenario.log"
  sed -i "s#$build#BUILD#g; s#$root#SOURCE#g" "$keep/$scenario.log"
  mkdir -p "$keep/$scenario"
  cp -r "$build/demo-shots/$scenario/." "$keep/$scenario/"
  cp -r "$build/demo-drive/VREN" "$keep/$scenario/VREN"
done
echo "kept in $keep: $(find "$keep" -type f | wc -l) files"
[ -n "$before" ] || exit 0

if diff -r "$before" "$keep" >/dev/null; then
  echo "the same as $before, byte for byte"
  exit 0
fi
echo "different from $before:"
diff -rq "$before" "$keep" || true
exit 1
