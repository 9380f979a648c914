#!/usr/bin/env bash
# What the Windows zip holds, read back with the mingw tools: its layout (the
# demo's two starts and README.txt on top, the programs, the sample drive
# with its new-game record, the licences), README.txt and the licences with
# Windows' line ends, each program's subsystem (the console program, the
# window programs), and in every program the icon, the manifest (per-monitor
# DPI awareness, long paths, the supported Windows versions, the common
# controls) and the version information. Under wine, vren-records init
# lays a drive from the unpacked zip's sample and says how cmd starts the
# composer on it.
#   tests/windows/zip_contents.sh WINDOWS-BUILD
set -euo pipefail
build=$(cd "${1:?windows build}" && pwd)
zip=$(echo "$build"/vrenmess-*-windows-x86_64.zip)
[ -f "$zip" ] || { echo "no zip in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

(cd "$work" && cmake -E tar xf "$zip")
top=$(echo "$work"/vrenmess-*-windows-x86_64)
for file in "Start vrenmess demo.exe" "Start new-game demo.exe" README.txt LICENSE.txt vrenmess.exe vrenmessw.exe \
            vren-image.exe vren-records.exe sample-drive/VREN/VREN-IN.DAT sample-drive/GFX/COMPOSER.001 \
            scenarios/newgame/VREN-IN.DAT dos/VRENMESS.EXE demo/reply.keys demo/newgame.keys licences/ega-font.txt; do
  [ -f "$top/$file" ] || fail "the zip has no $file"
done
grep -q "NEW GAME" "$top/scenarios/newgame/VREN-IN.DAT" || fail "scenarios/newgame/VREN-IN.DAT is no new-game record"

# Text for Notepad: every line ends in CR LF, and there is no Markdown.
for text in README.txt LICENSE.txt licences/gcc-runtime.txt; do
  lines=$(wc -l <"$top/$text")
  crlf=$(grep -c $'\r$' "$top/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done
grep -q '^```' "$top/README.txt" && fail "README.txt is Markdown"
grep -q "MIT License" "$top/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
grep -q "the vrenmess developers" "$top/LICENSE.txt" || fail "LICENSE.txt names no copyright holder"

subsystem() { x86_64-w64-mingw32-objdump -p "$top/$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*(\(.*\))/\1/p'; }
[ "$(subsystem vrenmess.exe)" = "Windows CUI" ] || fail "vrenmess.exe is no console program"
for program in vrenmessw.exe "Start vrenmess demo.exe" "Start new-game demo.exe"; do
  [ "$(subsystem "$program")" = "Windows GUI" ] || fail "$program is no window program"
done

# Each program's resources as windres writes them back as a script.
for program in vrenmess.exe vrenmessw.exe vren-image.exe vren-records.exe "Start vrenmess demo.exe" \
               "Start new-game demo.exe"; do
  x86_64-w64-mingw32-windres -i "$top/$program" -O rc -o "$work/resources.rc" 2>/dev/null ||
    { fail "$program: no resources"; continue; }
  rc=$work/resources.rc
  grep -q "RT_GROUP_ICON" "$rc" || fail "$program: no icon"
  [ "$(grep -c 'RT_ICON' "$rc")" -ge 5 ] || fail "$program: the icon lacks sizes"
  grep -q 'VALUE "FileDescription"' "$rc" || fail "$program: no version information"
  grep -q "VALUE \"OriginalFilename\", \"$program\"" "$rc" || fail "$program: its version information names another file"
  grep -q 'VALUE "FileVersion", "[0-9]' "$rc" || fail "$program: no file version"
  # The manifest, as the script writes it: lines of quoted text, quotes doubled.
  manifest=$(sed -n '/RT_MANIFEST/,/^END/p' "$rc" | sed 's/""/"/g')
  for want in "PerMonitorV2" "true/pm" "longPathAware" "Microsoft.Windows.Common-Controls" \
              "35138b9a-5d96-4fbd-8e2d-a2440225f93a" "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a" 'level="asInvoker"'; do
    [[ $manifest == *"$want"* ]] || fail "$program: the manifest lacks $want"
  done
done

if command -v wine >/dev/null && [ -n "${WINEPREFIX:-}" ]; then
  export WINEDEBUG=-all
  said=$(cd "$top" && wine vren-records.exe init "$(winepath -w "$work" 2>/dev/null)\\laid" 2>&1 | tr -d '\r') ||
    fail "vren-records init from the zip: $said"
  [ -f "$work/laid/VREN/VREN-IN.DAT" ] && [ -f "$work/laid/GFX/COMPOSER.001" ] ||
    fail "vren-records init from the zip laid no drive"
  command='vrenmess.exe \GFX\'
  [[ $said == *"set VREN_DRIVE="*"$command"* ]] || fail "vren-records init says no cmd command: $said"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures fault(s) in $(basename "$zip")" >&2
  exit 1
fi
echo "$(basename "$zip"): its layout, Windows' line ends, the subsystems, icon, manifest and version in every program${WINEPREFIX:+, and vren-records init from it}."
