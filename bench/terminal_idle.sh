#!/bin/bash
# What waiting for a key costs in a terminal: runs vrenmess on the sample
# drive in a tmux pane of 80 x 25 and reports, over 10 seconds of waiting in
# the editor, its CPU time and how often it woke up (voluntary context
# switches). Then the pane is resized twice, to show that a resize still
# wakes it. Run by hand after a build:
#   bench/terminal_idle.sh [build-dir]        # default: build/
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
idle_seconds=10

work=$(mktemp -d)
cleanup() {
    tmux -S "$work/tmux" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=cpu_time.sh
source "$here/cpu_time.sh"

wakeups() { sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$1/status"; }

mkdir -p "$work/drive" && cp -r "$build/sample-drive/." "$work/drive/"
printf 'cd %q && VREN_DISPLAY=terminal VREN_DRIVE=%q LANG=C.UTF-8 exec %q %q\n' \
    "$work" "$work/drive" "$build/bin/vrenmess" '\GFX\' >"$work/terminal.sh"
tmux -f /dev/null -S "$work/tmux" new-session -d -x 80 -y 25 "sh $work/terminal.sh"
for _ in $(seq 100); do
    tmux -S "$work/tmux" capture-pane -p | grep -q "F7-Subj" && break
    sleep 0.05
done
sleep 1  # let the start-up finish
pid=$(tmux -S "$work/tmux" display-message -p '#{pane_pid}')
cpu_before=$(cpu_ns "$pid") woke_before=$(wakeups "$pid")
sleep "$idle_seconds"
cpu_after=$(cpu_ns "$pid") woke_after=$(wakeups "$pid")
echo "== waiting in the editor for $idle_seconds s (tmux $(tmux -V | cut -d' ' -f2), 80 x 25)"
awk -v d=$((cpu_after - cpu_before)) -v w=$((woke_after - woke_before)) -v s="$idle_seconds" \
    'BEGIN { printf "CPU: %.3f ms (%.5f%% of one core); wake-ups: %d\n", d / 1e6, d / 1e7 / s, w }'

tmux -S "$work/tmux" resize-window -x 80 -y 24
sleep 0.5
tmux -S "$work/tmux" resize-window -x 100 -y 30
sleep 0.5
echo "== after two resizes: wake-ups $(($(wakeups "$pid") - woke_after)), the pane at 100 x 30:"
tmux -S "$work/tmux" capture-pane -p | grep -c "F7-Subj" | sed 's/^/legend rows shown: /'
