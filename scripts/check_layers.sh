#!/usr/bin/env bash
# Checks the one direction between the folders of src/: a folder includes
# only itself and the folders below it, in this order from the bottom:
#   platform  core  graphics  exchange  editor  setup  run  (main.cpp on top)
# Only platform/ may include host headers (POSIX, SDL, libspng), and only the
# backends themselves and main.cpp include platform/backends/.
#   scripts/check_layers.sh [SRC-DIR]      exit 1 and one line a fault
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
layers=(platform core graphics exchange editor setup run)
host_headers='unistd\.h|fcntl\.h|termios\.h|poll\.h|dlfcn\.h|signal\.h|sys/|SDL|spng\.h|ft2build\.h'

rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo ""
}

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  [ "$folder" = "$rel" ] && folder=main
  own=$( [ "$folder" = main ] && echo ${#layers[@]} || rank "$folder" )
  [ -n "$own" ] || { fault "$rel: src/$folder/ is not a known layer"; continue; }
  while IFS=: read -r line text; do
    if [[ $text =~ \#include[[:space:]]*\"([a-z_]+)/([^\"]*)\" ]]; then
      target=${BASH_REMATCH[1]} path=${BASH_REMATCH[2]}
      theirs=$(rank "$target")
      if [ -z "$theirs" ]; then
        fault "$rel:$line: includes $target/, which is not a layer"
      elif [ "$theirs" -gt "$own" ]; then
        fault "$rel:$line: $folder/ includes $target/$path from a layer above it"
      elif [[ $target/$path == platform/backends/* && $rel != platform/backends/* && $folder != main ]]; then
        fault "$rel:$line: only the backends and main.cpp include platform/backends/"
      fi
    elif [[ $text =~ \#include[[:space:]]*\<($host_headers) && $folder != platform && $folder != main ]]; then
      fault "$rel:$line: $folder/ includes a host header; only platform/ does"
    fi
  done < <(grep -n '#include' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$faults" -gt 0 ]; then
  echo "$faults include(s) against the direction of the layers" >&2
  exit 1
fi
