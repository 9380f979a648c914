#!/bin/bash
# What the displays cost: CPU per typed key in a window (the composer and
# the X server), CPU while the terminal waits for a key, and how fast the
# screen prints the message field, for the build given and the sources it
# was made from. Run by hand after a build:
#   bench/display.sh [build-dir]        # default: build/
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
# The screen measured is that of the sources the build was made from.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
keys=300
interval_ms=40
idle_seconds=10

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    tmux -S "$work/tmux" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=cpu_time.sh
source "$here/cpu_time.sh"

drive() {  # a fresh copy of the sample drive in $work/$1
    rm -rf "${work:?}/$1" && mkdir -p "$work/$1" && cp -r "$build/sample-drive/." "$work/$1/"
    echo "$work/$1"
}

c++ -std=c++20 -O2 -o "$work/type_keys" "$here/type_keys.cpp" -lX11
c++ -std=c++20 -O2 -I"$source_dir/src" -I"$build/generated" -o "$work/put_cell" "$here/put_cell.cpp" \
    "$source_dir/src/platform/picture/screen.cpp" "$source_dir/src/platform/picture/image_layout.cpp" \
    "$source_dir/src/platform/run_end.cpp"

# A private X server of 1280 x 1024 whose process is ours to measure.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

echo "== window: $keys letters typed into the editor, one every $interval_ms ms"
VREN_DISPLAY=sdl VREN_DRIVE=$(drive window) SDL_VIDEODRIVER=x11 "$build/bin/vrenmess" '\GFX\' </dev/null >/dev/null 2>&1 &
composer=$!
"$work/type_keys" 0 0  # waits for the window
sleep 1
composer_before=$(cpu_ns "$composer") xserver_before=$(cpu_ns "$xvfb_pid")
"$work/type_keys" "$keys" "$interval_ms"
sleep 0.2
composer_after=$(cpu_ns "$composer") xserver_after=$(cpu_ns "$xvfb_pid")
kill -INT "$composer"; wait "$composer" || true
awk -v c=$((composer_after - composer_before)) -v x=$((xserver_after - xserver_before)) -v k="$keys" \
    'BEGIN { printf "composer: %.3f ms of CPU a key; X server: %.3f ms a key\n", c / 1e6 / k, x / 1e6 / k }'

echo "== terminal: waiting in the editor for $idle_seconds s (tmux, 80 x 25)"
printf 'cd %q && VREN_DISPLAY=terminal VREN_DRIVE=%q LANG=C.UTF-8 exec %q %q\n' \
    "$work" "$(drive terminal)" "$build/bin/vrenmess" '\GFX\' >"$work/terminal.sh"
tmux -f /dev/null -S "$work/tmux" new-session -d -x 80 -y 25 "sh $work/terminal.sh"
sleep 1.5
pane_pid=$(tmux -S "$work/tmux" display-message -p '#{pane_pid}')
before=$(cpu_ns "$pane_pid")
sleep "$idle_seconds"
after=$(cpu_ns "$pane_pid")
awk -v d=$((after - before)) -v s="$idle_seconds" \
    'BEGIN { printf "CPU while waiting %d s: %.3f ms (%.4f%% of one core)\n", s, d / 1e6, d / 1e7 / s }'

echo "== screen: the 70-cell field printed again at every key"
"$work/put_cell"
