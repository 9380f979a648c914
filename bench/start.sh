#!/usr/bin/env bash
# Measures, side by side in one run, how lean the composer starts and runs
# headless, against a floor: one process that does the durable work of a
# reply and nothing else (floor.cpp: reads the bands, the font, the faces,
# the configuration and the hand-over record, writes the message to a
# temporary file, flushes it, renames it over VREN-OUT.DAT and flushes the
# folder, and writes the same 4-bit PNG screenshot through libspng); the
# old floor of writing 2 KB and flushing it (as dd would) is shown beside it:
#   - a short headless reply with one final screenshot (median of paired
#     runs, as a multiple of the floor), the same without the screenshot,
#     the demo's reply with its four screenshots, and `vrenmess --version`;
#   - the peak memory (maximum resident set) of the short reply;
#   - the shared objects a headless run maps;
#   - typing in a line (every key redraws the field): keys a second, from
#     the difference between a 100,000-key and a 1,000,000-key script, and
#     the peak memory of the 1,000,000-key run.
# Builds a release tree first when the build directory has none.
#   bench/start.sh [build-dir] [paired-runs]      default: build-release 21
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-release}
runs=${2:-21}
# shellcheck source=release_tree.sh
. "$here/release_tree.sh"

# On the build's disk, not in a memory file system, so that flushing costs
# what it costs.
work=$(mktemp -d "$build/bench-start.XXXXXX")
trap '[ -n "${VREN_BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -o "$work/run_timed" "$here/run_timed.cpp"
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -o "$work/floor" "$here/floor.cpp" $(pkg-config --cflags --libs spng)

export VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09
unset VREN_KEYS VREN_SCREENSHOT

fresh_drive() { rm -rf "$work/drive" && cp -r "$build/sample-drive" "$work/drive"; }
timed() { (cd "$work" && "$work/run_timed" "$@"); }   # -> "wall_us rss_kib status"
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
check_status() { [ "$(echo "$1" | cut -d' ' -f3)" = 0 ] || { echo "start.sh: $2 ended with status ${1##* }" >&2; exit 1; }; }

printf 'Agreed, the ford it is.{F2}Y{ENTER}' >"$work/short.keys"
# Each run starts in a fresh copy of the drive and leaves its screenshots
# there, so none replaces one of an earlier run (ext4 flushes a file that
# was replaced by truncation when it is closed, which would be timed too).
reply() {  # reply KEYS [SCREENSHOT]
  fresh_drive
  (cd "$work/drive" && VREN_DRIVE=$work/drive VREN_KEYS=$1 VREN_SCREENSHOT=${2:-} \
     "$work/run_timed" "$vrenmess" '\GFX\')
}

# The floor writes the pixels of the short reply's own final screenshot.
shot=$(reply "$work/short.keys" final.png); check_status "$shot" "the short reply"
"$work/floor" --pixels "$work/drive/final.png" "$work/pixels"

: >"$work/pairs"
for ((i = 0; i < runs; i++)); do
  fresh_drive
  floor=$(timed "$work/floor" "$work/drive" "$work/pixels" "$work/drive/floor.png")
  fresh_drive
  dd=$(timed "$work/floor" --dd "$work/drive/dd.dat")
  shot=$(reply "$work/short.keys" final.png); check_status "$shot" "the short reply"
  plain=$(reply "$work/short.keys"); check_status "$plain" "the short reply without a screenshot"
  demo=$(reply "$root/assets/demo/reply.keys" final.png); check_status "$demo" "the demo reply"
  version=$(timed "$vrenmess" --version)
  echo "$floor $shot $plain $demo $version $dd" >>"$work/pairs"
done
# Columns: floor 1-3, reply with screenshot 4-6, without 7-9, demo 10-12,
# --version 13-15, 2 KB and a flush 16-18.
column_ms() { awk -v c="$1" '{ print $c / 1000 }' "$work/pairs" | median; }
ratio() { awk -v c="$1" '{ print $c / $1 }' "$work/pairs" | median; }
rss_mb() { awk -v c="$1" '{ print $c / 1024 }' "$work/pairs" | median; }

# Shared objects mapped by a headless run, as the dynamic loader reports them.
fresh_drive
objects=$(cd "$work" && VREN_DRIVE=$work/drive VREN_KEYS=$work/short.keys LD_DEBUG=files "$vrenmess" '\GFX\' \
            </dev/null 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) \[0\];  generating link map.*/\1/p' | sort -u)

# Typing: each key then a Backspace, so the field is redrawn after every key
# and the line never fills.
typing_script() {  # typing_script KEYS FILE
  awk -v n="$(($1 / 2))" 'BEGIN { for (i = 0; i < n; i++) printf "a{BS}"; printf "{ESC}Y" }' >"$2"
}
typing_script 100000 "$work/keys-100k.txt"
typing_script 1000000 "$work/keys-1m.txt"
: >"$work/typing"
for ((i = 0; i < 3; i++)); do
  small=$(reply "$work/keys-100k.txt"); check_status "$small" "the 100,000-key run"
  large=$(reply "$work/keys-1m.txt"); check_status "$large" "the 1,000,000-key run"
  echo "$small $large" >>"$work/typing"
done
small_ms=$(awk '{ print $1 / 1000 }' "$work/typing" | median)
large_ms=$(awk '{ print $4 / 1000 }' "$work/typing" | median)
large_rss=$(awk '{ print $5 / 1024 }' "$work/typing" | median)
keys_per_s=$(awk -v s="$small_ms" -v l="$large_ms" 'BEGIN { printf "%.0f", 900000 / ((l - s) / 1000) }')

verdict() { awk -v v="$1" -v limit="$2" -v dir="$3" 'BEGIN { ok = dir == "max" ? v <= limit : v >= limit; print ok ? "met" : "NOT met" }'; }
shot_ratio=$(ratio 4)
shot_rss=$(rss_mb 5)
echo "vrenmess $("$vrenmess" --version | cut -d' ' -f2), $(basename "$build"), $runs paired runs, $(nproc) cores, $(date -u +%Y-%m-%d)"
echo
echo "| measure | median | target |"
echo "|---|---|---|"
printf '| floor: the durable work of a reply | %.2f ms = %.2f x dd | |\n' "$(column_ms 1)" \
  "$(awk '{ print $1 / $16 }' "$work/pairs" | median)"
printf '| dd: write 2 KB and flush it | %.2f ms | |\n' "$(column_ms 16)"
printf '| short headless reply, one final screenshot | %.2f ms = %.2f x floor = %.2f x dd | at most 1.5 x floor: %s |\n' \
  "$(column_ms 4)" "$shot_ratio" "$(awk '{ print $4 / $16 }' "$work/pairs" | median)" \
  "$(verdict "$shot_ratio" 1.5 max)"
printf '| the same without the screenshot | %.2f ms = %.2f x floor | |\n' "$(column_ms 7)" "$(ratio 7)"
printf '| demo reply, four screenshots and a final one | %.2f ms = %.2f x floor | |\n' "$(column_ms 10)" "$(ratio 10)"
printf '| vrenmess --version | %.2f ms | |\n' "$(column_ms 13)"
printf '| peak memory of the short reply | %.1f MB | at most 5 MB: %s |\n' "$shot_rss" "$(verdict "$shot_rss" 5 max)"
printf '| shared objects a headless run maps | %d | |\n' "$(echo "$objects" | grep -c .)"
printf '| typing in a line, every key redrawn | %s keys/s | at least 1,000,000: %s |\n' \
  "$keys_per_s" "$(verdict "$keys_per_s" 1000000 min)"
printf '| peak memory, 1,000,000-key script | %.1f MB | under 40 MB: %s |\n' "$large_rss" "$(verdict "$large_rss" 40 max)"
echo
echo "Shared objects: $(echo "$objects" | xargs -n1 basename | tr '\n' ' ')"
