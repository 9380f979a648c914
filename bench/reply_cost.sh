#!/usr/bin/env bash
# What one short headless reply (with its final screenshot) asks of the
# machine, beside the floor (floor.cpp) that does the same durable work:
#   - system calls, and how many of them fail (strace -f, the whole process
#     from execve to exit, the dynamic loader included);
#   - how often VREN-CFG.DAT is opened and read;
#   - minor page faults and the peak memory (getrusage of the child, medians
#     of several runs).
# Each run starts on a fresh copy of the sample drive.
#   bench/reply_cost.sh [build-dir] [runs]      default: build-release 9
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-release}
runs=${2:-9}
# shellcheck source=release_tree.sh
. "$here/release_tree.sh"
command -v strace >/dev/null || { echo "reply_cost.sh: strace is needed" >&2; exit 1; }

work=$(mktemp -d "$build/bench-cost.XXXXXX")
trap '[ -n "${VREN_BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -o "$work/run_timed" "$here/run_timed.cpp"
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -o "$work/floor" "$here/floor.cpp" $(pkg-config --cflags --libs spng)

export VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09 HOME=$work/home XDG_STATE_HOME=$work/home/state
unset VREN_KEYS VREN_SCREENSHOT
mkdir -p "$XDG_STATE_HOME"
printf 'Agreed, the ford it is.{F2}Y{ENTER}' >"$work/short.keys"

fresh_drive() { rm -rf "$work/drive" && cp -r "$build/sample-drive" "$work/drive"; }
reply() {  # reply [WRAPPER...]: the short reply on a fresh drive
  fresh_drive
  (cd "$work/drive" && VREN_DRIVE=$work/drive VREN_KEYS=$work/short.keys VREN_SCREENSHOT=final.png \
     "$@" "$vrenmess" '\GFX\')
}
floor() {  # floor [WRAPPER...]
  fresh_drive
  (cd "$work" && "$@" "$work/floor" "$work/drive" "$work/pixels" "$work/drive/floor.png")
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

reply >/dev/null </dev/null
"$work/floor" --pixels "$work/drive/final.png" "$work/pixels"

# One traced run each; "+++ exited" and "resumed" lines are no calls. strace
# pads a short process number with more than one space.
calls() { grep -cv -e '^[0-9]*  *+++' -e 'resumed>' "$1"; }
failing() { grep -c ' = -1 E' "$1" || true; }
opens_of() { grep -c "open[a-z0-9]*([^\"]*\"[^\"]*/$2\"" "$1" || true; }
reads_of_config() {  # the reads on the descriptors VREN-CFG.DAT was opened as
  awk '/open[a-z0-9]*\(.*\/VREN-CFG\.DAT"/ { fd[$1 " " $NF] = 1; cur[$1] = $NF }
       /^[0-9]+ +close\(/ { split($2, a, /[()]/); if (cur[$1] == a[2]) cur[$1] = "" }
       /^[0-9]+ +(pread64|read)\(/ { split($2, a, /[(,]/); if (cur[$1] == a[2]) n++ }
       END { print n + 0 }' "$1"
}
reply strace -f -o "$work/reply.trace" </dev/null >/dev/null
floor strace -f -o "$work/floor.trace" >/dev/null

: >"$work/counts"
for ((i = 0; i < runs; i++)); do
  echo "$(reply "$work/run_timed" --faults </dev/null) $(floor "$work/run_timed" --faults)" >>"$work/counts"
done
# Columns: reply wall rss status faults, floor wall rss status faults.
column() { awk -v c="$1" '{ print $c }' "$work/counts" | median; }
reply_faults=$(column 4) floor_faults=$(column 8)
reply_rss=$(awk '{ print $2 / 1024 }' "$work/counts" | median)

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print v <= limit ? "met" : "NOT met" }'; }
echo "vrenmess $("$vrenmess" --version | cut -d' ' -f2), $(basename "$build"), $runs runs, $(date -u +%Y-%m-%d)"
echo
echo "| measure | reply | floor | target |"
echo "|---|---|---|---|"
printf '| system calls | %d | %d | at most 200: %s |\n' "$(calls "$work/reply.trace")" "$(calls "$work/floor.trace")" \
  "$(verdict "$(calls "$work/reply.trace")" 200)"
printf '| of them failing | %d | %d | at most 10: %s |\n' "$(failing "$work/reply.trace")" \
  "$(failing "$work/floor.trace")" "$(verdict "$(failing "$work/reply.trace")" 10)"
printf '| VREN-CFG.DAT opened | %d | %d | once: %s |\n' "$(opens_of "$work/reply.trace" VREN-CFG.DAT)" \
  "$(opens_of "$work/floor.trace" VREN-CFG.DAT)" "$(verdict "$(opens_of "$work/reply.trace" VREN-CFG.DAT)" 1)"
printf '| reads of VREN-CFG.DAT | %d | %d | |\n' "$(reads_of_config "$work/reply.trace")" "$(reads_of_config "$work/floor.trace")"
printf '| minor page faults | %s | %s | at most 250: %s |\n' "$reply_faults" "$floor_faults" "$(verdict "$reply_faults" 250)"
printf '| peak memory | %.1f MB | %.1f MB | at most 5 MB: %s |\n' "$reply_rss" \
  "$(awk '{ print $6 / 1024 }' "$work/counts" | median)" "$(verdict "$reply_rss" 5)"
echo
echo "Failing calls of the reply:"
grep ' = -1 E' "$work/reply.trace" | sed -E 's/^[0-9]+ +//; s/0x[0-9a-f]+/X/g' | cut -c1-120 | sed 's/^/    /'
