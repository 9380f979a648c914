#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on each planted
# back-edge: a lower folder including a higher one, one service of the
# platform including another, a service including the root's bundle, a host
# header in the logic, the logic reaching into a backend, and a circle of
# includes inside one folder.
#   scripts/check_layers_test.sh CHECK SRC-DIR
set -euo pipefail
check=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$src" >/dev/null || { echo "the check fails on the tree as it is"; exit 1; }

plant() {  # name, file below src/, line to add
  rm -rf "$work/src" && cp -r "$src" "$work/src"
  echo "$3" >> "$work/src/$2"
  if "$check" "$work/src" >/dev/null 2>&1; then
    echo "not caught: $1"
    exit 1
  fi
}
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
plant "logic includes a backend" run/start_up.cpp '#include "platform/backends/terminal/terminal_frame.h"'
plant "logic includes the backend maker" run/start_up.cpp '#include "platform/backends/backend_maker.h"'
plant "a backend includes the backend maker" platform/backends/terminal/terminal_backend.cpp '#include "platform/backends/backend_maker.h"'
plant "a backend includes another" platform/backends/terminal/terminal_backend.cpp '#include "platform/backends/headless/headless_backend.h"'
echo "every planted back-edge is caught"
