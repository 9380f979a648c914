#!/usr/bin/env bash
# Runs the same headless cases with the Linux build and, under wine, with the
# Windows build, and fails unless both give the same exit status, the same
# standard output, the record files byte for byte and every screenshot pixel
# for pixel. Each case is a key script on a fresh copy of the sample drive
# (or of one of its scenarios) with the clock fixed and no drafts from
# earlier runs.
#   tests/windows/compare_with_linux.sh NATIVE-BUILD WINDOWS-BUILD
# WINEPREFIX should name a private prefix (it is made when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "${1:?native build}" && pwd)
windows=$(cd "${2:?windows build}" && pwd)
export WINEDEBUG=-all
clock=1993-12-24T14:05:09
cases=$root/tests/windows/cases

# name | scenario (reply: the sample drive as it is) | key script | command line
table=(
  "demo-reply|reply|$root/assets/demo/reply.keys|\\GFX\\"
  "demo-newgame|newgame|$root/assets/demo/newgame.keys|\\GFX\\"
  "reply-quit|reply|$cases/reply-quit.keys|\\GFX\\"
  "reply-edit|reply|$cases/reply-edit.keys|\\GFX\\"
  "reply-too-long|reply|$cases/reply-too-long.keys|\\GFX\\"
  "newgame-edit|newgame|$cases/newgame-edit.keys|\\GFX\\"
  "newgame-warning|newgame|$cases/newgame-warning.keys|\\GFX\\"
  "missing-backdrop|reply|$cases/reply-quit.keys|\\NOPE\\"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${KEEP:-}" ] || trap 'echo "kept $work"' EXIT
failures=0
fail() { echo "FAIL $1: $2"; failures=$((failures + 1)); }

# A fresh drive for `scenario` in $1.
make_drive() {
  mkdir -p "$1"
  cp -r "$native/sample-drive/." "$1/"
  if [ "$2" = newgame ]; then cp "$native/sample-drive-scenarios/newgame/VREN-IN.DAT" "$1/VREN/VREN-IN.DAT"; fi
}

# run SYSTEM DIR KEYS COMMAND-LINE: the composer of SYSTEM on DIR/drive,
# screenshots in DIR/shots, status and output in DIR.
run() {
  local system=$1 dir=$2 keys=$3 line=$4
  mkdir -p "$dir/shots" "$dir/state"
  local status=0
  if [ "$system" = linux ]; then
    (cd "$dir/shots" && XDG_STATE_HOME="$dir/state" VREN_DISPLAY=headless VREN_DRIVE="$dir/drive" \
       VREN_CLOCK=$clock VREN_KEYS="$keys" \
       VREN_SCREENSHOT=final.png "$native/bin/vrenmess" "$line" </dev/null >"$dir/output" 2>"$dir/errors") || status=$?
  else
    # Wine sets LOCALAPPDATA itself: the drafts folder is the prefix's.
    rm -rf "${WINEPREFIX:-$HOME/.wine}"/drive_c/users/*/AppData/Local/vrenmess
    (cd "$dir/shots" && VREN_DISPLAY=headless VREN_DRIVE="$(winepath -w "$dir/drive")" VREN_CLOCK=$clock \
       VREN_KEYS="$(winepath -w "$keys")" VREN_SCREENSHOT=final.png \
       wine "$windows/bin/vrenmess.exe" "$line" </dev/null >"$dir/output" 2>"$dir/errors") || status=$?
    sed -i 's/\r$//' "$dir/output"  # the Windows console's line ends
  fi
  echo "$status" >"$dir/status"
}

# Whether two screenshots have the same pixels: each band of rows, made into
# an image data file by the native vren-image, is the same byte for byte.
same_pixels() {
  local band
  for band in "0,0,640,90" "0,90,640,90" "0,180,640,90" "0,270,640,80"; do
    "$native/bin/vren-image" encode --crop "$band" "$1" "$work/a.img" >/dev/null 2>&1 || return 1
    "$native/bin/vren-image" encode --crop "$band" "$2" "$work/b.img" >/dev/null 2>&1 || return 1
    cmp -s "$work/a.img" "$work/b.img" || return 1
  done
}

for row in "${table[@]}"; do
  IFS='|' read -r name scenario keys line <<<"$row"
  for system in linux windows; do
    make_drive "$work/$name/$system/drive" "$scenario"
    run "$system" "$work/$name/$system" "$keys" "$line"
  done
  l=$work/$name/linux w=$work/$name/windows
  cmp -s "$l/status" "$w/status" || fail "$name" "status $(cat "$l/status") on Linux, $(cat "$w/status") on Windows"
  cmp -s "$l/output" "$w/output" || fail "$name" "standard output differs: $(diff "$l/output" "$w/output" | head -5)"
  for file in VREN-OUT.DAT VREN-IN.DAT VREN-CFG.DAT; do
    if [ -e "$l/drive/VREN/$file" ] || [ -e "$w/drive/VREN/$file" ]; then
      cmp -s "$l/drive/VREN/$file" "$w/drive/VREN/$file" || fail "$name" "\\VREN\\$file differs"
    fi
  done
  shots_l=$(cd "$l/shots" && ls) shots_w=$(cd "$w/shots" && ls)
  [ "$shots_l" = "$shots_w" ] || fail "$name" "screenshots: [$shots_l] on Linux, [$shots_w] on Windows"
  for shot in $shots_l; do
    [ -e "$w/shots/$shot" ] && { same_pixels "$l/shots/$shot" "$w/shots/$shot" || fail "$name" "$shot: the pixels differ"; }
  done
  echo "case $name: status $(cat "$l/status"), screenshots $(echo $shots_l | wc -w)"
done

# The tools: the same text from the same files (the file's own name aside),
# and PNG both ways through the imaging component: a picture decoded on
# Windows encodes on Linux to the very image data file, and the other way.
drive=$native/sample-drive
wdrive=$(winepath -w "$drive")
tools=(
  "vren-records|dump config|VREN/VREN-CFG.DAT"
  "vren-records|dump handover|VREN/VREN-IN.DAT"
  "vren-records|check|"
  "vren-image|info|GFX/COMPOSER.001"
  "vren-image|info|VREN/CHARS.SET"
)
# Output with the drive's host path as DRIVE and every backslash a slash.
plain() { local text; text=$(cat); text=${text//"$1"/DRIVE}; printf '%s\n' "${text//\\//}"; }
for row in "${tools[@]}"; do
  IFS='|' read -r tool command file <<<"$row"
  # shellcheck disable=SC2086
  "$native/bin/$tool" $command "$drive${file:+/$file}" 2>&1 | plain "$drive" >"$work/tool-linux" || true
  # shellcheck disable=SC2086
  wine "$windows/bin/$tool.exe" $command "$wdrive${file:+\\${file//\//\\}}" 2>&1 | tr -d '\r' | plain "$wdrive" \
    >"$work/tool-windows" || true
  cmp -s "$work/tool-linux" "$work/tool-windows" ||
    fail "$tool $command" "the output differs: $(diff "$work/tool-linux" "$work/tool-windows" | head -4)"
done
band=$drive/GFX/COMPOSER.001
(cd "$work" && wine "$windows/bin/vren-image.exe" decode "$(winepath -w "$band")" windows.png >/dev/null 2>&1) &&
  "$native/bin/vren-image" encode "$work/windows.png" "$work/back.img" >/dev/null 2>&1 && cmp -s "$work/back.img" "$band" ||
  fail "vren-image decode" "the PNG written on Windows does not encode back to the band"
"$native/bin/vren-image" decode "$band" "$work/linux.png" >/dev/null 2>&1
(cd "$work" && wine "$windows/bin/vren-image.exe" encode linux.png windows.img >/dev/null 2>&1) &&
  cmp -s "$work/windows.img" "$band" || fail "vren-image encode" "the PNG read on Windows does not give the band"
echo "tools: ${#tools[@]} outputs and PNG both ways compared"

if [ "$failures" -gt 0 ]; then
  echo "$failures difference(s) between the Linux and the Windows build" >&2
  exit 1
fi
echo "The Windows build under wine gives the Linux build's records and pictures in ${#table[@]} cases, and its tools the same output."
