#!/bin/bash
# Measures the composer in a window of a private X server (Xvfb): the time
# from start to the window and to its first picture, and the CPU time it uses
# while it waits for a key for 10 seconds. Run by hand from the worktree
# after a build:  bench/idle_cpu.sh [build-dir]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
idle_seconds=10

if [[ -z "${VREN_BENCH_INSIDE:-}" ]]; then
    exec env VREN_BENCH_INSIDE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -o "$work/first_frame" "$here/first_frame.cpp" -lX11

# With the sample drive the composer waits in its editor. Without it, the run
# fails at once and waits for a key after the failure message, which it does
# only when it runs on a terminal: give it one.
mkdir -p "$work/drive"
command=("$build/bin/vrenmess" '\GFX\')
if [[ -d "$build/sample-drive" ]]; then
    cp -r "$build/sample-drive/." "$work/drive/"
    what="editor of the sample drive"
else
    command=(script -qfec "$(printf '%q ' "${command[@]}")" /dev/null)
    what="failure message of an empty drive (no sample drive built)"
fi

cpu_ns() {  # CPU time of every thread of process $1, in nanoseconds
    local total=0 ns
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$stat" && total=$((total + ns))
    done
    echo "$total"
}

composer_pid() {  # the vrenmess process below the one we started
    pgrep -x -P "$1" vrenmess || echo "$1"
}

start_ns=$(date +%s%N)
VREN_DISPLAY=sdl VREN_DRIVE="$work/drive" SDL_VIDEODRIVER=x11 "${command[@]}" </dev/null >"$work/out.txt" 2>&1 &
started=$!
times=$("$work/first_frame" "$start_ns") || { echo "no window came up"; kill -INT "$started"; exit 1; }

sleep 1  # let the start-up finish
pid=$(composer_pid "$started")
before=$(cpu_ns "$pid")
sleep "$idle_seconds"
after=$(cpu_ns "$pid")
kill -INT "$pid"
wait "$started" || true

used_ms=$(awk -v b="$before" -v a="$after" 'BEGIN { printf "%.1f", (a - b) / 1e6 }')
share=$(awk -v b="$before" -v a="$after" -v s="$idle_seconds" 'BEGIN { printf "%.3f", (a - b) / 1e7 / s }')
echo "waiting in: $what"
echo "$times" | sed 's/window_ms=/window mapped after: /; s/frame_ms=/first picture after: /; s/$/ ms/'
echo "CPU while waiting ${idle_seconds} s: ${used_ms} ms (${share}% of one core)"
