#!/usr/bin/env bash
# The DOS bridge's cost, on the sample drive and in Debian's dosbox (SDL's
# dummy drivers, cycles=max), with the composer headless:
#   - the time from the DOS program's start to the composer's first frame,
#     against the composer's own time from its start to its first frame
#     (median of RUNS each). The first frame is the screenshot a key script
#     takes at the composer's first look at the keyboard; the DOS program's
#     start is the close of a file that the batch file writes just before it
#     calls VRENMESS.EXE; both are seen from outside through inotify
#     (file_events.cpp); and from that first frame (the script quits at
#     once) to the batch file's next line, which waits for the DOS
#     program's next look at the exchange file;
#   - the same in a window (bridge_window.sh, under xvfb-run when it is
#     there): the composer's first picture in its window, from its own start
#     and from VRENMESS.EXE's start;
#   - the bridge's processor time while it waits 10 s for a call
#     (/proc/PID/schedstat, nanoseconds);
#   - dosbox's processor time while VRENMESS.EXE waits the five seconds for
#     a bridge that is not there, beside a batch file that does nothing.
#   bench/bridge.sh [build-dir] [runs]      default: build 9
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-9}
vrenmess=$build/bin/vrenmess
work=$(mktemp -d)
bridge_pid=
cleanup() {
  [ -z "$bridge_pid" ] || kill "$bridge_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -std=c++20 -O2 -o "$work/file_events" "$here/file_events.cpp"

drive=$work/drive
cp -r "$build/sample-drive" "$drive"
cp "$build/dos/VRENMESS.EXE" "$drive/"
printf '{SHOT FIRST.PNG}{ESC}Y' >"$work/first.keys"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' >"$work/dosbox.conf"
export VREN_DISPLAY=headless VREN_KEYS=$work/first.keys VREN_CLOCK=1993-12-24T14:05:09 XDG_STATE_HOME=$work/state
dosbox_run() {  # dosbox_run BATCH-TEXT
  printf '%s' "$1" >"$drive/GAME.BAT"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    dosbox -conf "$work/dosbox.conf" -c "mount c $drive" -c "c:" -c "call GAME.BAT" -c "exit" >/dev/null 2>&1 </dev/null
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Starts the watcher for the names given (its lines on descriptor 3) and
# waits until it watches.
mkfifo "$work/events"
watch_for() {
  "$work/file_events" "$drive" "$@" >"$work/events" &
  exec 3<"$work/events"
  read -r _ <&3
}
event_ns() { local name ns; while read -r name ns <&3; do [ "$name" = "$1" ] && { echo "$ns"; return; }; done; }

: >"$work/own" && : >"$work/bridged" && : >"$work/back"
for ((i = 0; i < runs; i++)); do
  rm -f "$drive/FIRST.PNG"
  watch_for FIRST.PNG
  start=$(date +%s%N)
  (cd "$drive" && VREN_DRIVE=$drive "$vrenmess" '\GFX\' </dev/null)
  echo $(( ($(event_ns FIRST.PNG) - start) / 1000 )) >>"$work/own"
  exec 3<&-
done

"$vrenmess" --bridge "$drive" </dev/null >"$work/bridge.log" 2>&1 &
bridge_pid=$!
until grep -q waiting "$work/bridge.log"; do sleep 0.05; done
for ((i = 0; i < runs; i++)); do
  rm -f "$drive/FIRST.PNG" "$drive/T0.TXT" "$drive/T1.TXT"
  watch_for T0.TXT FIRST.PNG T1.TXT
  dosbox_run $'@echo off\r\necho start>C:\\T0.TXT\r\nVRENMESS.EXE \\GFX\\\r\necho end>C:\\T1.TXT\r\n'
  t0=$(event_ns T0.TXT)
  t1=$(event_ns FIRST.PNG)
  t2=$(event_ns T1.TXT)
  echo $(( (t1 - t0) / 1000 )) >>"$work/bridged"
  echo $(( (t2 - t1) / 1000 )) >>"$work/back"
  exec 3<&-
done
rm -f "$drive/FIRST.PNG" "$drive/T0.TXT" "$drive/T1.TXT"
back=$(median <"$work/back")
own=$(median <"$work/own")
bridged=$(median <"$work/bridged")
echo "first frame, the composer from its own start:       $((own / 1000)).$(( (own % 1000) / 100 )) ms (median of $runs)"
echo "first frame, from VRENMESS.EXE's start in dosbox:    $((bridged / 1000)).$(( (bridged % 1000) / 100 )) ms (median of $runs)"
echo "the bridge's part:                                   $(( (bridged - own) / 1000 )) ms"
echo "from that frame to the game system going on:         $((back / 1000)) ms (the composer's quit and the DOS side's next look)"

if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$here/bridge_window.sh" "$build" "$runs" "$work"
fi

cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
before=$(cpu_ns "$bridge_pid")
sleep 10
after=$(cpu_ns "$bridge_pid")
echo "the bridge waiting 10 s for a call:                  $(( (after - before) / 1000 )) us of processor time"
kill -INT "$bridge_pid" && wait "$bridge_pid" || true
bridge_pid=

# dosbox's processor time: a batch file that does nothing, and one whose
# VRENMESS.EXE waits for a bridge that is not there.
TIMEFORMAT='%R %U %S'
idle=$( { time dosbox_run $'@echo off\r\n' ; } 2>&1 )
waiting=$( { time dosbox_run $'@echo off\r\nVRENMESS.EXE \\GFX\\\r\n' ; } 2>&1 )
echo "dosbox, an empty batch file:                         wall ${idle%% *} s, processor $(echo "$idle" | awk '{ print $2 + $3 }') s"
echo "dosbox, VRENMESS.EXE waiting for no bridge:          wall ${waiting%% *} s, processor $(echo "$waiting" | awk '{ print $2 + $3 }') s"
