#!/usr/bin/env bash
# The Windows build's bridge under wine, serving Debian's dosbox on the same
# folder: a DOS batch file calls VRENMESS.EXE \GFX\ twice (a reply, then a
# failure stop for a backdrop band deleted from DOS), and the ERRORLEVELs and
# the message must be what the Linux build's headless run of the same keys
# gives. The bridge's change notification on the folder is wine's.
#   tests/bridge/wine_bridge.sh NATIVE-BUILD WINDOWS-BUILD
# WINEPREFIX should name a private prefix (tests/windows/wine_prefix.sh).
set -euo pipefail
native=$(cd "${1:?native build}" && pwd)
windows=$(cd "${2:?windows build}" && pwd)
export WINEDEBUG=-all
work=$(mktemp -d)
bridge=
cleanup() {
  [ -z "$bridge" ] || kill "$bridge" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "wine_bridge: $*" >&2; [ ! -e "$work/bridge.log" ] || cat "$work/bridge.log" >&2; exit 1; }

clock=1993-12-24T14:05:09
printf '{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}Desmond,{ENTER}The ford is yours.{ENTER}{F2}Y{ENTER}' >"$work/keys.txt"
mkdir "$work/drive" "$work/direct"
cp -r "$native/sample-drive/." "$work/drive/"
cp -r "$native/sample-drive/." "$work/direct/"
cp "$windows/dos/VRENMESS.EXE" "$work/drive/"

(cd "$work/direct" && VREN_DRIVE=$work/direct VREN_DISPLAY=headless VREN_KEYS=$work/keys.txt VREN_CLOCK=$clock \
   XDG_STATE_HOME=$work/state "$native/bin/vrenmess" '\GFX\' </dev/null >/dev/null) || fail "the direct run failed"

# The bridge's first line says it waits: read through a fifo, no guessing.
mkfifo "$work/out"
VREN_DISPLAY=headless VREN_KEYS="$(winepath -w "$work/keys.txt")" VREN_CLOCK=$clock \
  wine "$windows/bin/vrenmess.exe" --bridge "$(winepath -w "$work/drive")" </dev/null >"$work/out" 2>&1 &
bridge=$!
exec 3<"$work/out"
read -r -t 60 first <&3 || fail "the bridge said nothing"
[[ $first == *"waiting for the calls of VRENMESS.EXE"* ]] || fail "the bridge began with: $first"
cat <&3 >"$work/bridge.log" &

level() {  # level N: the batch lines that note the ERRORLEVEL in C:\STATUS.TXT, labels of their own
  for l in 255 3 0; do printf 'if errorlevel %s goto s%s_%s\r\n' "$l" "$1" "$l"; done
  for l in 255 3 0; do printf ':s%s_%s\r\necho %s>>C:\\STATUS.TXT\r\ngoto e%s\r\n' "$1" "$l" "$l" "$1"; done
  printf ':e%s\r\n' "$1"
}
{
  printf '@echo off\r\nVRENMESS.EXE \\GFX\\\r\n'; level 1
  printf 'del C:\\GFX\\COMPOSER.003\r\nVRENMESS.EXE \\GFX\\\r\n'; level 2
} >"$work/drive/GAME.BAT"
printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n' >"$work/dosbox.conf"
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  dosbox -conf "$work/dosbox.conf" -c "mount c $work/drive" -c "c:" -c "call GAME.BAT" -c "exit" \
  >"$work/dosbox.log" 2>&1 </dev/null || fail "dosbox ended with status $?"

[ "$(tr -d '\r' <"$work/drive/STATUS.TXT" | tr '\n' ' ')" = "0 255 " ] ||
  fail "the DOS side got $(tr -d '\r' <"$work/drive/STATUS.TXT" | tr '\n' ' ') (wanted 0 255)"
cmp -s "$work/drive/VREN/VREN-OUT.DAT" "$work/direct/VREN/VREN-OUT.DAT" || fail "the message differs from the direct run's"
[ ! -e "$work/drive/VRENMESS.XCH" ] || fail "the exchange file was left on the drive"
echo "wine_bridge: the Windows bridge served dosbox: ERRORLEVEL 0 with the Linux build's message, then 255"
