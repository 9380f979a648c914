#!/usr/bin/env bash
# The Windows build's window under wine's X11 driver on a private X server:
# first its picture, read back from the window by the GdiWindow tests of
# test_windows.exe (which skip where no window opens, so here they must
# run), and the console drawn in its own cells as where it takes no terminal
# sequences (wine gives a console a screen buffer only with a display); then keys typed into it with xdotool (the arrows, Home, End, Insert, Delete,
# PgUp, PgDn, F1-F7, Alt with a letter, text) must reach the editor as the PC
# keys they are, so the message it writes is the one the Linux build writes
# from the same keys in a key script. Then a failure in the window names its
# file and reason in the title (read with xwininfo), and the zip's demo
# start, on a fresh profile, copies the sample drive once into the profile
# and opens the window on the copy, leaving the unzipped folder as it was.
#   tests/windows/window_under_xvfb.sh NATIVE-BUILD WINDOWS-BUILD
# WINEPREFIX should name a private prefix that exists (wine_prefix.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "${1:?native build}" && pwd)
windows=$(cd "${2:?windows build}" && pwd)
export WINEDEBUG=-all
clock=1993-12-24T14:05:09

# Each key as xdotool names it and as a key script writes it.
keys=()
for i in 1 2 3 4 5 6 7 8 9; do keys+=("key Down|{DOWN}"); done
keys+=(
  "key F5|{F5}" "type abc def|abc def" "key F1|{F1}" "key Return|{ENTER}"
  "type second|second" "key Home|{HOME}" "key Delete|{DEL}" "key End|{END}" "key Left|{LEFT}"
  "key Insert|{INS}" "type X|X" "key Insert|{INS}" "key BackSpace|{BS}" "key Return|{ENTER}"
  "type third|third" "key F4|{F4}" "key F3|{F3}" "key Up|{UP}" "key Prior|{PGUP}" "key Next|{PGDN}"
  "key Right|{RIGHT}" "key alt+x|{ALT-X}" "key F6|{F6}" "type n|n"
  "key F7|{F7}" "key End|{END}" "type  AGAIN| AGAIN" "key Return|{ENTER}"
  "key F2|{F2}" "type y|y" "key Return|{ENTER}"
)

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -z "${vren_pid:-}" ] || kill "$vren_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The Linux build, headless, from the same keys in a key script.
script=$work/keys.txt
for k in "${keys[@]}"; do printf '%s' "${k#*|}"; done >"$script"
mkdir -p "$work/linux" "$work/windows"
cp -r "$native/sample-drive" "$work/linux/drive"
cp -r "$native/sample-drive" "$work/windows/drive"
linux_status=0
XDG_STATE_HOME=$work/linux/state VREN_DISPLAY=headless VREN_DRIVE=$work/linux/drive VREN_CLOCK=$clock \
  VREN_KEYS=$script "$native/bin/vrenmess" '\GFX\' </dev/null >/dev/null 2>&1 || linux_status=$?
[ "$linux_status" = 0 ] || { echo "the Linux run ended with status $linux_status" >&2; exit 1; }

# A private X server, on the display number it finds free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
# A wine server left from an earlier step without a display (its devices
# linger for a while) would keep serving this prefix without one: end it,
# so the window's programs start under this X server.
wineserver -k 2>/dev/null || true
wineserver --wait 2>/dev/null || true

shown=$work/picture-tests.txt
if ! wine "$windows/tests/test_windows.exe" --gtest_filter='GdiWindow.*:ConsoleCells.*' >"$shown" 2>&1 || grep -q SKIPPED "$shown"; then
  cat "$shown" >&2
  echo "the window's picture or the console's cells tests failed" >&2
  exit 1
fi

rm -rf "${WINEPREFIX:-$HOME/.wine}"/drive_c/users/*/AppData/Local/vrenmess
VREN_DISPLAY=sdl VREN_DRIVE="$(winepath -w "$work/windows/drive")" VREN_CLOCK=$clock \
  wine "$windows/bin/vrenmess.exe" '\GFX\' </dev/null >/dev/null 2>&1 &
vren_pid=$!
# The composer's window once it is there, in $window.
await_window() {
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "VREN message composer" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "no window appeared ($1)" >&2; exit 1; }
  # A window just mapped may not take the focus yet.
  for _ in $(seq 20); do xdotool windowfocus --sync "$window" 2>/dev/null && return; sleep 0.1; done
  echo "the window does not take the focus ($1)" >&2
  exit 1
}
# Waits for the program $vren_pid to end (within 10 s); its status in $ended.
program_ends() {
  for _ in $(seq 100); do kill -0 "$vren_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$vren_pid" 2>/dev/null; then echo "$1 did not end" >&2; exit 1; fi
  ended=0
  wait "$vren_pid" || ended=$?
  vren_pid=
  # Its window gone too, so the next program's is the one found.
  for _ in $(seq 50); do
    [ -z "$(xdotool search --name "VREN message composer" 2>/dev/null)" ] && break
    sleep 0.1
  done
}
# Presses the keys in turn, again and again, until $vren_pid has ended: a
# question drops the keys typed before it, so a key that came too soon is
# pressed once more.
press_until_ended() {
  local key
  for _ in $(seq 30); do
    for key in "$@"; do
      kill -0 "$vren_pid" 2>/dev/null || return 0
      xdotool key --window "$window" "$key" 2>/dev/null || true
      sleep 0.3
    done
  done
}
await_window "typed keys"
sleep 1  # the window's first picture
for k in "${keys[@]}"; do
  action=${k%%|*}
  case $action in
    key\ *) xdotool key --delay 40 "${action#key }" ;;
    type\ *) xdotool type --delay 40 "${action#type }" ;;
  esac
  sleep 0.1
done
program_ends "the Windows run after the last key"
[ "$ended" = 0 ] || { echo "the Windows run ended with status $ended" >&2; exit 1; }

for file in VREN-OUT.DAT VREN-IN.DAT VREN-CFG.DAT; do
  if ! cmp -s "$work/linux/drive/VREN/$file" "$work/windows/drive/VREN/$file"; then
    echo "\\VREN\\$file typed in the window differs from the Linux build's" >&2
    exit 1
  fi
done

# A failure in the window: the title names the file and the reason while the
# failure waits for a key.
VREN_DISPLAY=sdl VREN_DRIVE="$(winepath -w "$work/windows/drive")" VREN_CLOCK=$clock \
  wine "$windows/bin/vrenmessw.exe" '\NOPE\' </dev/null >/dev/null 2>&1 &
vren_pid=$!
await_window "a failure"
title=
for _ in $(seq 50); do
  title=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
  [[ $title == *" - "* ]] && break
  sleep 0.1
done
want='VREN message composer - \NOPE\COMPOSER.001 ('
[[ $title == "$want"*"): Path not found" ]] || { echo "the failing window's title is \"$title\"" >&2; exit 1; }
press_until_ended space
program_ends "the failing window"
[ "$ended" = 255 ] || { echo "the failure ended with status $ended, not 255" >&2; exit 1; }

# The demo's start on a fresh profile, twice: the copy is made once, the
# window opens on it, and the unzipped folder stays as it was.
zip=$(echo "$windows"/zip/vrenmess-*-windows-x86_64)
local_data=$(echo "${WINEPREFIX:-$HOME/.wine}"/drive_c/users/*/AppData/Local)
rm -rf "$local_data/vrenmess"
listing() { (cd "$zip" && find . -type f -exec md5sum {} + | sort); }
before=$(listing)
for start in first second; do
  wine "$zip/Start vrenmess demo.exe" </dev/null >/dev/null 2>&1 &
  vren_pid=$!
  await_window "the demo's $start start"
  [ -e "$local_data/vrenmess/demo/VREN/VREN-CFG.DAT" ] || { echo "no copy of the sample drive" >&2; exit 1; }
  if [ $start = first ]; then
    echo mine >"$local_data/vrenmess/demo/VREN/MINE.TXT"
  elif [ ! -e "$local_data/vrenmess/demo/VREN/MINE.TXT" ]; then
    echo "the second start copied the sample drive again" >&2
    exit 1
  fi
  press_until_ended Escape y
  program_ends "the demo's $start start"
  [ "$ended" = 0 ] || { echo "the demo's $start start ended with status $ended" >&2; exit 1; }
done
wine "$zip/Start new-game demo.exe" </dev/null >/dev/null 2>&1 &
vren_pid=$!
await_window "the new-game demo"
cmp -s "$zip/scenarios/newgame/VREN-IN.DAT" "$local_data/vrenmess/newgame-demo/VREN/VREN-IN.DAT" ||
  { echo "the new-game demo's copy has no new-game record" >&2; exit 1; }
press_until_ended Escape  # the player list: Escape ends the run
program_ends "the new-game demo"
[ "$ended" = 0 ] || { echo "the new-game demo ended with status $ended" >&2; exit 1; }
[ "$(listing)" = "$before" ] || { echo "a demo run changed the unzipped folder" >&2; exit 1; }

echo "The window under wine shows page 0 pixel for pixel, and keys typed into it wrote the Linux build's message (${#keys[@]} keys);"
echo "a failure is named in its title; the demo's starts copy the sample drive once and leave the zip's folder as it was."
