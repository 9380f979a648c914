#!/usr/bin/env bash
# Checks an installed tree (a prefix such as /usr or the P of
# `cmake --install build --prefix P`): the programs answer --version, the man
# pages are there and `man vrenmess` shows its page (the desktop entry and its
# icons with the window module), and
# vren-records init lays a drive from the installed sample that the check
# passes, the installed vrenmess runs headless on the installed sample drive (a quit
# that must leave the drive as it is and map no window library, then a whole
# reply on a copy); with the window module installed a window run from it
# when Xvfb is there, without it a window asked for is refused in one line.
#   packaging/check_installed_tree.sh PREFIX VERSION     exit 1 and a line on a fault
set -euo pipefail
usr=$(cd "$1" && pwd)
version=$2
scratch=$(mktemp -d)
export XDG_STATE_HOME=$scratch/state  # drafts of unsent messages stay in the scratch folder
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_installed_tree: $*" >&2; exit 1; }

for program in vrenmess vren-image vren-records; do
  [ "$("$usr/games/$program" --version)" = "$program $version" ] || fail "$program --version"
done
for page in man6/vrenmess.6 man1/vren-image.1 man1/vren-records.1; do
  [ -f "$usr/share/man/$page.gz" ] || fail "no $page"
done
MANWIDTH=80 man -M "$usr/share/man" vrenmess 2>/dev/null | grep -q '^NAME' || fail "man vrenmess shows no page"
# The DOS program of the bridge, a DOS executable of a few KB.
dos=$usr/share/vrenmess/dos/VRENMESS.EXE
[ "$(head -c 2 "$dos" 2>/dev/null)" = MZ ] && [ "$(stat -c %s "$dos")" -lt 8192 ] || fail "no DOS program $dos"

# The installed sample drive, used as it is: a confirmed quit writes nothing.
drive=$usr/share/vrenmess/sample-drive
before=$(cd "$drive" && find . -type f -exec md5sum {} + | sort)
printf '{ESC}Y' >"$scratch/quit.keys"
(cd "$scratch" && VREN_DRIVE=$drive VREN_DISPLAY=headless VREN_KEYS=quit.keys VREN_SCREENSHOT=quit.png \
   LD_DEBUG=files "$usr/games/vrenmess" '\GFX\' </dev/null 2>"$scratch/loaded.txt") || fail "quit run ended with status $?"
[ -s "$scratch/quit.png" ] || fail "no screenshot of the quit run"
[ "$before" = "$(cd "$drive" && find . -type f -exec md5sum {} + | sort)" ] || fail "the quit run changed the drive"
if grep -q 'libSDL2\|vren-window' "$scratch/loaded.txt"; then fail "a headless run mapped the window library"; fi

# A fresh drive laid from the installed sample has no problem.
"$usr/games/vren-records" init "$scratch/fresh" >/dev/null || fail "vren-records init ended with status $?"
"$usr/games/vren-records" check "$scratch/fresh" >/dev/null || fail "the drive vren-records init laid has problems"

# A whole reply, typed by the installed demo script, on a copy of the drive.
cp -r "$drive" "$scratch/drive"
(cd "$scratch" && VREN_DRIVE=$scratch/drive VREN_DISPLAY=headless VREN_CLOCK=1993-12-24T14:05:09 \
   VREN_KEYS=$usr/share/vrenmess/demo/reply.keys "$usr/games/vrenmess" '\GFX\' </dev/null) || fail "reply run ended with status $?"
[ "$(stat -c %s "$scratch/drive/VREN/VREN-OUT.DAT")" = 1526 ] || fail "the reply run wrote no 1526-byte message"
for shot in 01-opened 02-written 03-accept 04-sent; do
  [ -s "$scratch/$shot.png" ] || fail "the reply run left no $shot.png"
done

module=$( (find "$usr/lib" -name vren-window.so 2>/dev/null || true) | head -n 1)
if [ -z "$module" ]; then
  (cd "$scratch" && VREN_DRIVE=$scratch/drive VREN_DISPLAY=sdl VREN_KEYS=quit.keys \
     "$usr/games/vrenmess" '\GFX\' </dev/null >/dev/null 2>"$scratch/no-window.txt") && fail "a window run without the module ran"
  grep -q "vren-window.so" "$scratch/no-window.txt" || fail "a window run without the module does not name it: $(cat "$scratch/no-window.txt")"
  [ ! -e "$usr/share/applications/vrenmess.desktop" ] || fail "a desktop entry without the window module"
else
  # The desktop entry and its icons come with the window.
  [ -f "$usr/share/applications/vrenmess.desktop" ] || fail "no desktop entry"
  [ -f "$usr/share/icons/hicolor/48x48/apps/vrenmess.png" ] || fail "no icon"
  [ -f "$usr/share/icons/hicolor/scalable/apps/vrenmess.svg" ] || fail "no scalable icon"
  [ -x "$usr/libexec/vrenmess/vrenmess-demo" ] || fail "no vrenmess-demo for the desktop entry"
fi
if [ -n "$module" ] && command -v xvfb-run >/dev/null; then
  printf '{SHOT window.png}{BREAK}' >"$scratch/window.keys"
  (cd "$scratch" && VREN_DRIVE=$scratch/drive VREN_DISPLAY=sdl VREN_KEYS=window.keys timeout 60 \
     xvfb-run -a "$usr/games/vrenmess" '\GFX\' </dev/null >/dev/null) || fail "window run ended with status $?"
  [ -s "$scratch/window.png" ] || fail "the window run left no screenshot"
fi
echo "The installed tree in $usr runs."
