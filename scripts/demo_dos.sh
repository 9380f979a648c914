#!/usr/bin/env bash
# The whole road from a DOS game system: a fresh copy of the sample drive
# with VRENMESS.EXE on it, mounted as C: in dosbox, where a batch file stands
# for the game system: it calls VRENMESS.EXE \GFX\ as the game system calls
# the composer and says which ERRORLEVEL came back. The bridge runs on the
# host meanwhile and starts the composer for the call: in a window where a
# display can be opened (dosbox opens its own window beside it), otherwise
# dosbox runs without a display and the composer headless with the demo's
# reply script. Then it shows what was sent.
#   scripts/demo_dos.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
drive=$build/demo-dos-drive
work=$(mktemp -d)
bridge=
cleanup() {
  [ -z "$bridge" ] || kill -INT "$bridge" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rm -rf "$drive"
mkdir -p "$drive"
cp -r "$build/sample-drive/." "$drive/"
cp "$build/dos/VRENMESS.EXE" "$drive/"
if [ -z "${VREN_DISPLAY:-}" ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export VREN_DISPLAY=headless SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  export VREN_KEYS=${VREN_KEYS:-$root/assets/demo/reply.keys}
  echo "No display: dosbox runs without one, the composer headless with $VREN_KEYS"
else
  echo "dosbox opens its window and runs GAME.BAT; the composer's window comes up for the call."
  pause_at_end=yes  # so that the DOS screen can be read before dosbox closes
fi
# The game system's part, in DOS lines.
{
  printf '@echo off\r\n'
  printf 'echo This batch file stands for the game system: it calls VRENMESS.EXE \\GFX\\\r\n'
  printf 'VRENMESS.EXE \\GFX\\\r\n'
  for level in 255 143 129 3 2 1 0; do
    printf 'if errorlevel %s goto status%s\r\n' "$level" "$level"
  done
  for level in 255 143 129 3 2 1 0; do
    printf ':status%s\r\necho The composer ended with ERRORLEVEL %s.\r\necho %s>C:\\STATUS.TXT\r\ngoto end\r\n' \
      "$level" "$level" "$level"
  done
  printf ':end\r\n'
  [ -z "${pause_at_end:-}" ] || printf 'pause\r\n'
} >"$drive/GAME.BAT"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' >"$work/dosbox.conf"

export XDG_STATE_HOME=${XDG_STATE_HOME:-$work/state}

"$build/bin/vrenmess" --bridge "$drive" </dev/null &
bridge=$!
HOME=$work dosbox -conf "$work/dosbox.conf" -c "mount c $drive" -c "c:" -c "call GAME.BAT" -c exit \
  >"$work/dosbox.log" 2>&1 </dev/null
kill -INT "$bridge" && wait "$bridge" || true
bridge=

status=$(tr -d '\r\n ' <"$drive/STATUS.TXT" 2>/dev/null || echo none)
rm -f "$drive/STATUS.TXT"
echo "The DOS side got ERRORLEVEL $status."
if [ -e "$drive/VREN/VREN-OUT.DAT" ]; then
  echo "\\VREN\\VREN-OUT.DAT holds what was sent:"
  "$build/bin/vren-records" dump outgoing "$drive/VREN/VREN-OUT.DAT"
else
  echo "No message was sent."
fi
