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

# shellcheck source=cpu_time.sh
source "$here/cpu_time.sh"

composer_pid() {  # the vrenmess process at or below the one we started
    pgrep -x -P "$1" vrenmess || echo "$1"
}

# measure DRIVE WHAT COMMAND...: runs the composer on DRIVE and reports;
# fails when it does not stay up waiting for a key.
measure() {
    local drive=$1 what=$2
    shift 2
    local start_ns started times pid before after
    start_ns=$(date +%s%N)
    VREN_DISPLAY=sdl VREN_DRIVE="$drive" SDL_VIDEODRIVER=x11 "$@" </dev/null >"$work/out.txt" 2>&1 &
    started=$!
    if ! times=$("$work/first_frame" "$start_ns" "$started"); then
        kill -INT "$started" 2>/dev/null || true
        wait "$started" || true
        return 1
    fi
    sleep 1  # let the start-up finish
    pid=$(composer_pid "$started")
    before=$(cpu_ns "$pid") || return 1
    sleep "$idle_seconds"
    after=$(cpu_ns "$pid") || return 1
    kill -INT "$pid"
    wait "$started" || true
    echo "waiting in: $what"
    echo "$times" | sed 's/window_ms=/window mapped after: /; s/frame_ms=/first picture after: /; s/$/ ms/'
    awk -v b="$before" -v a="$after" -v s="$idle_seconds" \
        'BEGIN { printf "CPU while waiting %d s: %.1f ms (%.3f%% of one core)\n", s, (a - b) / 1e6, (a - b) / 1e7 / s }'
}

# With the sample drive the composer waits in its editor. Where it does not
# (no sample drive, or a build whose run does not reach the editor), an empty
# drive makes the run stop at once with "Path not found" and wait for a key
# under the failure message, which it does only on a terminal: give it one.
program=("$build/bin/vrenmess" '\GFX\')
mkdir -p "$work/sample" "$work/empty"
if [[ -d "$build/sample-drive" ]]; then
    cp -r "$build/sample-drive/." "$work/sample/"
    measure "$work/sample" "the editor, on the sample drive" "${program[@]}" && exit 0
    echo "(the sample drive's run did not stay waiting in the window)"
fi
measure "$work/empty" "the failure message of an empty drive" \
    script -qfec "$(printf '%q ' "${program[@]}")" /dev/null
