#!/usr/bin/env bash
# What keeping the draft of the unsent message costs, headless on the sample
# drive (a release build is best: bench/start.sh makes one):
#   - typing that changes the line at every key (`ab{LEFT}` repeated, so the
#     draft is kept after every key): keys a second, from the difference
#     between a 30,000-key and a 300,000-key script, medians of three;
#   - a line left (`x{ENTER}{UP}` repeated: one draft written whole, with
#     its flush, for each line left): milliseconds a line, from the
#     difference between 100 and 1,000 lines left, medians of three.
# The drafts go to a folder of the script's own on the build's disk.
#   bench/drafts.sh [build-dir]        default: build-release/ or build/
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-release}
[ -x "$build/bin/vrenmess" ] || build=$root/build
build=$(cd "$build" && pwd)
work=$(mktemp -d "$build/bench-drafts.XXXXXX")
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -o "$work/run_timed" "$here/run_timed.cpp"

export VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09 XDG_STATE_HOME=$work/state VREN_DRAFTS=on
unset VREN_KEYS VREN_SCREENSHOT

script() {  # script FILE PIECE COUNT: the third line, then PIECE COUNT times
  python3 -c "import sys; sys.stdout.write('{DOWN}{DOWN}' + sys.argv[1] * int(sys.argv[2]))" "$2" "$3" >"$1"
}
# The median wall time, in microseconds, of three runs of a key script.
median_run() {
  for _ in 1 2 3; do
    rm -rf "$work/drive" "$work/state" && cp -r "$build/sample-drive" "$work/drive"
    VREN_DRIVE=$work/drive VREN_KEYS=$1 "$work/run_timed" "$build/bin/vrenmess" '\GFX\' 2>/dev/null | cut -d' ' -f1
  done | sort -n | sed -n 2p
}

script "$work/few.keys" 'ab{LEFT}' 10000
script "$work/many.keys" 'ab{LEFT}' 100000
few=$(median_run "$work/few.keys")
many=$(median_run "$work/many.keys")
echo "typing, the draft kept after every key: $(( 270000 * 1000000 / (many - few) )) keys/s"

script "$work/few.keys" 'x{ENTER}{UP}' 50
script "$work/many.keys" 'x{ENTER}{UP}' 500
few=$(median_run "$work/few.keys")
many=$(median_run "$work/many.keys")
awk -v d=$(( many - few )) 'BEGIN { printf "a line left, the draft written whole: %.2f ms\n", d / 900 / 1000 }'
