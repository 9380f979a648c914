#!/usr/bin/env bash
# Part of bridge.sh, on the X display it is given (xvfb-run): the time to the
# composer's first picture in its window (first_frame.cpp: the window mapped
# and showing anything but black), from the composer's own start, and from
# VRENMESS.EXE's start in dosbox through the bridge. The composer waits for
# a key there, so each run is ended from outside once its picture is seen.
#   bench/bridge_window.sh BUILD RUNS WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 runs=$2 work=$3
vrenmess=$build/bin/vrenmess
drive=$work/window-drive
rm -rf "$drive" && cp -r "$build/sample-drive" "$drive" && cp "$build/dos/VRENMESS.EXE" "$drive/"
c++ -std=c++20 -O2 -o "$work/first_frame" "$here/first_frame.cpp" -lX11
export VREN_DISPLAY=sdl VREN_CLOCK=1993-12-24T14:05:09 XDG_STATE_HOME=$work/state
unset VREN_KEYS
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
frame_ms() { sed -n 's/^frame_ms=//p'; }

: >"$work/own-window" && : >"$work/bridged-window"
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  (cd "$drive" && VREN_DRIVE=$drive exec "$vrenmess" '\GFX\' </dev/null >/dev/null 2>&1) &
  composer=$!
  "$work/first_frame" "$start" "$composer" | frame_ms >>"$work/own-window"
  kill "$composer"; wait "$composer" 2>/dev/null || true
done

"$vrenmess" --bridge "$drive" </dev/null >"$work/bridge-window.log" 2>&1 &
bridge=$!
until grep -q waiting "$work/bridge-window.log"; do sleep 0.05; done
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' >"$work/dosbox.conf"
printf '@echo off\r\necho start>C:\\T0.TXT\r\nVRENMESS.EXE \\GFX\\\r\n' >"$drive/GAME.BAT"
for ((i = 0; i < runs; i++)); do
  rm -f "$drive/T0.TXT"
  # Times since the epoch; T0.TXT's last change is the DOS program's start.
  "$work/first_frame" 0 "$bridge" | frame_ms >"$work/frame" &
  watcher=$!
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    dosbox -conf "$work/dosbox.conf" -c "mount c $drive" -c "c:" -c "call GAME.BAT" -c "exit" >/dev/null 2>&1 </dev/null &
  dosbox=$!
  wait "$watcher" || true
  t0_ms=$(( $(stat -c %.9Y "$drive/T0.TXT" | tr -d .) / 1000000 ))
  awk -v f="$(cat "$work/frame")" -v t="$t0_ms" 'BEGIN { print f - t }' >>"$work/bridged-window"
  composer=$(cat "/proc/$bridge/task/$bridge/children")
  kill $composer 2>/dev/null || true
  wait "$dosbox" || true
done
kill -INT "$bridge"; wait "$bridge" || true
echo "first picture in the window, the composer from its own start:  $(median <"$work/own-window") ms (median of $runs)"
echo "first picture in the window, from VRENMESS.EXE's start:        $(median <"$work/bridged-window") ms (median of $runs)"
