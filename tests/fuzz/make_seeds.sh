#!/usr/bin/env bash
# Makes the seed corpora in tests/fuzz/corpus/<target>/ with the project's
# own tools (vren-records, vren-image) and files (the sample drive, the demo
# key scripts, the record sources). Usage: make_seeds.sh BUILD_DIR, where
# BUILD_DIR holds an ordinary build (bin/ and sample-drive/).
set -euo pipefail
build=$(cd "${1:?usage: make_seeds.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
drive=$build/sample-drive
records=$build/bin/vren-records
image=$build/bin/vren-image
corpus=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed() {  # seed TARGET NAME FILE
  mkdir -p "$corpus/$1"
  cp "$3" "$corpus/$1/$2"
}

# A hand-over source whose incoming text is the sample reply with `extra`
# pieces in front of "STOP".
handover_with() {  # handover_with NAME MESSAGE-TEXT
  printf 'packetFileName = VRENNET.QWK\ngameName = VREN CONQUEST\nfieldTwo = GAME 0042\nmessageText = "%s"\nboardC = V01\n' \
    "$2" >"$work/$1.txt"
  "$records" handover "$work/$1.txt" "$work/$1.dat"
  seed handover "$1" "$work/$1.dat"
}

rm -rf "$corpus"

# Hand-over records: the sample reply, a new game, and the hostile shapes
# the composer has to survive.
for name in reply newgame; do
  "$records" handover "$source_dir/assets/records/$name.txt" "$work/$name.dat"
  seed handover "$name" "$work/$name.dat"
done
head -c 148 "$work/reply.dat" >"$work/short.dat" && seed handover short "$work/short.dat"
fields='VREN CONQUEST:GAME 0042:22-12-93:09.41.27.18305:0:M:MESS=1'
handover_with long-subject "$fields:DESMOND:MARGOT:$(printf 'S%.0s' {1..90}):PLAY=2:DESMOND:Y:MARGOT:Y:VRENMESS=HELLO:STOP"
handover_with long-sender "$fields:$(printf 'W%.0s' {1..80}):MARGOT:GATE:PLAY=2:X:Y:MARGOT:Y:VRENMESS=HELLO:STOP"
handover_with many-separators "$fields:DESMOND:MARGOT:GATE:$(printf ':%.0s' {1..600})"

# Image data files and the font, as the sample drive holds them.
seed image_file band4 "$drive/GFX/COMPOSER.004"
for face in "$drive"/VREN/FACES/*.FCE; do seed image_file "$(basename "$face")" "$face"; done
seed font_file chars "$drive/VREN/CHARS.SET"

# PNGs: the face pictures, and a face and a band decoded back to PNG.
for png in "$source_dir"/assets/faces/*.png; do seed png "$(basename "$png")" "$png"; done
"$image" decode "$drive/VREN/FACES/NPH.FCE" "$work/nph.png" 2>/dev/null && seed png nph-decoded.png "$work/nph.png"

# The glyph sheet, as written by the tool from the sample font.
seed glyph_sheet sample "$source_dir/assets/glyphs.txt"
"$image" sheet "$drive/VREN/CHARS.SET" "$work/sheet.txt" && seed glyph_sheet from-font "$work/sheet.txt"

# Configuration files: the sample one and one made from its source.
seed config_file sample "$drive/VREN/VREN-CFG.DAT"
"$records" config "$source_dir/assets/records/config.txt" "$work/config.dat"
head -c 200 "$work/config.dat" >"$work/config-short.dat" && seed config_file short "$work/config-short.dat"

# Record sources for vren-records, the dumps it makes of the sample drive's
# records, and record bytes (which the target also dumps and reads back).
for src in "$source_dir"/assets/records/{config,newgame,reply}.txt; do seed records_text "$(basename "$src")" "$src"; done
"$records" dump config "$drive/VREN/VREN-CFG.DAT" >"$work/config.dump" && seed records_text config.dump "$work/config.dump"
"$records" dump handover "$work/short.dat" >"$work/short.dump" && seed records_text short.dump "$work/short.dump"
seed records_text reply.dat "$work/reply.dat"

# Key scripts and clock settings.
for keys in "$source_dir"/assets/demo/*.keys; do seed key_script "$(basename "$keys")" "$keys"; done
printf '1993-12-24T14:05:09' >"$work/clock" && seed key_script clock "$work/clock"
printf '{BURST}AB{F2}{/BURST}{SCAN 59}{CHAR 219}{BREAK}{{' >"$work/forms" && seed key_script forms "$work/forms"

# Terminal input: the key sequences terminfo gives for xterm and the Linux
# console, and UTF-8 text.
for term in xterm-256color linux; do
  : >"$work/$term"
  for cap in kcuu1 kcud1 kcub1 kcuf1 khome kend kpp knp kich1 kdch1 kf1 kf2 kf5 kf12 kLFT5 kRIT3; do
    TERM=$term tput "$cap" 2>/dev/null >>"$work/$term" || true
  done
  printf 'a\xc3\xa9\xe2\x96\x88\x1b\x1bx\x03' >>"$work/$term"
  seed terminal_keys "$term" "$work/$term"
done
# xterm -ti vt340's answers to the picture question among keys, and a BBS
# client's PC bytes.
printf 'a\033[6;13;6t\033[4;325;480tb\033[?63;1;2;4;6;9;15;22c\202\333\033OQ' >"$work/answers"
seed terminal_keys answers-and-pc-bytes "$work/answers"
# A door's line: a BBS client's opening negotiation and window size, keys
# with NOPs between them, CR NUL and CR LF, a subnegotiation, IAC IAC; and a
# plain line with a byte 255.
printf '\001\377\373\030\377\373\037\377\375\003\377\375\001\377\372\037\000\120\000\031\377\360H\377\361I\r\000A\r\nB\377\372\030\000ANSI\377\360\377\377' >"$work/telnet"
seed telnet_line bbs-client "$work/telnet"
printf '\003plain\377line\r\n' >"$work/plain-line"
seed telnet_line plain-line "$work/plain-line"

# Text printed on the screen: incoming text and directory records.
seed terminal_frame reply "$work/reply.dat"
seed terminal_frame config "$drive/VREN/VREN-CFG.DAT"

# Exchange files of the DOS bridge, laid out as VRENMESS.EXE writes them: a
# call at the drive root and one in a folder, unanswered, taken and done.
exchange_call() {  # exchange_call NAME FOLDER TAIL [STATE]
  {
    printf 'VRENXCH11A2B3C4DC'
    printf "\\$(printf %03o ${#2})%s" "$2"; head -c $((64 - ${#2})) /dev/zero
    printf "\\$(printf %03o ${#3})%s" "$3"; head -c $((127 - ${#3})) /dev/zero
    head -c 46 /dev/zero
    if [ -n "${4:-}" ]; then
      printf 'VRENANS11A2B3C4D%s\000\377\001' "$4"; head -c 236 /dev/zero
    else
      head -c 256 /dev/zero
    fi
  } >"$work/$1"
  seed exchange "$1" "$work/$1"
}
exchange_call root '' ' \GFX\'
exchange_call folder 'GAMES\VREN' ' \GFX\'
exchange_call taken 'GAMES' ' \GFX\' T
exchange_call done '' ' \GFX\' D
