#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on each planted
# back-edge: a lower folder including a higher one, one service of the
# platform including another, a service including the root's bundle, a host
# header in the logic, a system header in a service outside its system
# folders, the logic reaching into a backend, and a circle of includes
# inside one folder. A system header in a service's system folder, and a
# library's header anywhere in a service, pass.
#   scripts/check_layers_test.sh CHECK SRC-DIR
set -euo pipefail
check=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$src" >/dev/null || { echo "the check fails on the tree as it is"; exit 1; }

# Each case runs on its own copy, four at a time; a case that goes wrong
# leaves its name in $work/failed.
case_number=0
run_case() {  # expected (refused|allowed), name, file below src/, line to add
  local copy=$work/case$((case_number += 1))
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done
  (
    cp -r "$src" "$copy"
    mkdir -p "$(dirname "$copy/$3")"
    echo "$4" >> "$copy/$3"
    if "$check" "$copy" >/dev/null 2>&1; then outcome=allowed; else outcome=refused; fi
    [ "$outcome" = "$1" ] || echo "$1 expected, but $outcome: $2" >> "$work/failed"
    rm -rf "$copy"
  ) &
}
plant() { run_case refused "$@"; }
allow() { run_case allowed "$@"; }
plant "core includes editor" core/text.cpp '#include "editor/line_editor.h"'
plant "platform includes run" platform/picture/screen.cpp '#include "run/start_up.h"'
plant "files includes picture" platform/files/image_file.cpp '#include "platform/picture/image_array.h"'
plant "keys includes files" platform/keys/key_script.cpp '#include "platform/files/files.h"'
plant "picture includes the root's bundle" platform/picture/png_file.cpp '#include "platform/platform.h"'
plant "the root includes a backend" platform/settings.cpp '#include "platform/backends/terminal/terminal_frame.h"'
plant "a circle inside editor" editor/line_edit_ops.cpp '#include "editor/line_editor.h"'
plant "graphics includes setup" graphics/faces.h '#include "setup/board_list.h"'
plant "exchange includes editor" exchange/import.cpp '#include "editor/editor_screen.h"'
plant "editor includes setup" editor/command_loop.cpp '#include "setup/new_game.h"'
plant "logic includes a POSIX header" setup/handover.cpp '#include <unistd.h>'
plant "logic includes SDL" editor/line_editor.cpp '#include <SDL.h>'
plant "files includes a POSIX header outside posix/" platform/files/record_file.cpp '#include <unistd.h>'
plant "keys includes a POSIX header outside a system folder" platform/keys/key_script.cpp '#include <sys/stat.h>'
plant "picture includes a Win32 header outside windows/" platform/picture/png_file.cpp '#include <windows.h>'
allow "a Win32 header in files/windows/" platform/files/windows/host_calls.cpp '#include <windows.h>'
allow "a POSIX header in keys/posix/" platform/keys/posix/script_input.cpp '#include <fcntl.h>'
allow "a library header in picture/" platform/picture/screen.cpp '#include <spng.h>'
plant "logic includes a backend" run/start_up.cpp '#include "platform/backends/terminal/terminal_frame.h"'
plant "logic includes the backend maker" run/start_up.cpp '#include "platform/backends/backend_maker.h"'
plant "a backend includes the backend maker" platform/backends/terminal/terminal_backend.cpp '#include "platform/backends/backend_maker.h"'
plant "a backend includes another" platform/backends/terminal/terminal_backend.cpp '#include "platform/backends/headless/headless_backend.h"'
wait
if [ -s "$work/failed" ]; then
  cat "$work/failed"
  exit 1
fi
echo "every planted back-edge is caught"
