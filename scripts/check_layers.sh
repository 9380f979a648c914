#!/usr/bin/env bash
# Checks the one direction between the folders of src/: a folder includes
# only itself and the folders below it, in this order from the bottom:
#   platform/files  platform/picture  platform/keys  platform/draft  platform/bridge  platform/process
#                   (the services: peers, none includes another)
#   platform        (the root: the bundle, the backend interface, settings;
#                    its folder window/ is part of it)
#   platform/backends/<name>                          (peers as well)
#   platform/backends  (the one maker of a backend for a display kind)
#   core  graphics  exchange  editor  setup  run  bridge  (main.cpp on top;
#                   bridge, the DOS bridge's host side, uses only the platform)
# A service may include a header of the root that includes nothing above the
# services (the run's end, letter case, the PC character set, little-endian
# words, the clock, the console): those are shared by all of them.
# Only platform/ may include host headers: the system's own (POSIX, Win32)
# and the libraries that stand for the machine (SDL, libspng, FreeType).
# Inside a service, the system's headers appear only in that system's folder
# of it (platform/files/posix/, platform/draft/windows/...), so each service
# builds for another system by adding a folder beside posix/; a library's
# header is no system call and may appear anywhere in the service. Only the
# backends themselves, their maker and main.cpp include platform/backends/.
# Inside one folder, files never include each other in a circle (a header
# and its .cpp count as one piece). The platform's root keeps at most
# 18 files: what belongs to one piece of it goes in a folder.
#   scripts/check_layers.sh [SRC-DIR]      exit 1 and one line a fault
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
services=(platform/files platform/picture platform/keys platform/draft platform/bridge platform/process)
logic=(core graphics exchange editor setup run bridge)
system_headers='unistd\.h|fcntl\.h|termios\.h|poll\.h|dlfcn\.h|signal\.h|dirent\.h|pwd\.h|grp\.h|sys/|io\.h|direct\.h|windows\.h|wincodec\.h'
library_headers='SDL|spng\.h|ft2build\.h'
host_headers="$system_headers|$library_headers"
root_files_at_most=18

# The folder (layer) a path below src/ belongs to, and its rank: services 0,
# the root 1, a backend 2, the backend maker 3, the logic from 4 up,
# main.cpp last.
folder_of() {
  local rel=$1
  case $rel in
    platform/backends/*/*) local rest=${rel#platform/backends/}; echo "platform/backends/${rest%%/*}" ;;
    platform/backends/*) echo platform/backends ;;
    platform/files/* | platform/picture/* | platform/keys/* | platform/draft/* | platform/bridge/* | platform/process/*) local rest=${rel#platform/}; echo "platform/${rest%%/*}" ;;
    platform/*) echo platform ;;
    */*) echo "${rel%%/*}" ;;
    *) echo main ;;
  esac
}
rank_of() {
  local i
  case $1 in
    platform/files | platform/picture | platform/keys | platform/draft | platform/bridge | platform/process) echo 0; return ;;
    platform) echo 1; return ;;
    platform/backends/*) echo 2; return ;;
    platform/backends) echo 3; return ;;
    main) echo $((4 + ${#logic[@]})); return ;;
  esac
  for i in "${!logic[@]}"; do [ "${logic[$i]}" = "$1" ] && { echo $((4 + i)); return; }; done
  echo ""
}

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

# The project includes of a file, one path below src/ a line: "line:path".
includes_of() {
  grep -n '#include[[:space:]]*"[a-z_]*/' "$1" | sed -E 's/^([0-9]+):.*#include[[:space:]]*"([^"]*)".*/\1:\2/' || true
}

# The line of the first include of a header matching a pattern; fails on none.
first_include() {
  local line
  line=$(grep -nE "#include[[:space:]]*<($1)" "$2" | head -1 | cut -d: -f1)
  [ -n "$line" ] && echo "$line"
}

# Root headers that services may use: they include nothing but such headers.
shared_roots=" "
changed=1
while [ "$changed" = 1 ]; do
  changed=0
  for header in "$src"/platform/*.h; do
    rel=${header#"$src"/}
    [[ $shared_roots == *" $rel "* ]] && continue
    ok=1
    while IFS=: read -r _ path; do
      [[ $shared_roots == *" $path "* ]] || ok=0
    done < <(includes_of "$header")
    [ "$ok" = 1 ] && { shared_roots+="$rel "; changed=1; }
  done
done

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=$(folder_of "$rel")
  own=$(rank_of "$folder")
  [ -n "$own" ] || { fault "$rel: src/$folder/ is not a known layer"; continue; }
  while IFS=: read -r line path; do
    [ -n "$path" ] || continue
    target=$(folder_of "$path")
    theirs=$(rank_of "$target")
    if [ -z "$theirs" ]; then
      fault "$rel:$line: includes ${path%%/*}/, which is not a layer"
    elif [ "$target" = "$folder" ]; then
      echo "$folder/$(basename "${rel%.*}") $folder/$(basename "${path%.*}")" >> "$edges"
    elif [ "$own" = 0 ] && [ "$target" = platform ] && [[ $shared_roots == *" $path "* ]]; then
      :  # a root header all the services share
    elif [ "$theirs" -ge "$own" ] && [ "$own" -le 2 ]; then
      fault "$rel:$line: $folder/ includes $path from a layer beside or above it"
    elif [ "$theirs" -gt "$own" ]; then
      fault "$rel:$line: $folder/ includes $path from a layer above it"
    elif [[ $target == platform/backends* && $folder != main && $folder != platform/backends* ]]; then
      fault "$rel:$line: only the backends, their maker and main.cpp include platform/backends/"
    fi
  done < <(includes_of "$file")
  if [[ $folder != platform* && $folder != main ]] && line=$(first_include "$host_headers" "$file"); then
    fault "$rel:$line: $folder/ includes a host header; only platform/ does"
  elif [ "$own" = 0 ] && [[ $rel != "$folder"/posix/* && $rel != "$folder"/windows/* ]] &&
       line=$(first_include "$system_headers" "$file"); then
    fault "$rel:$line: a system header in $folder/ outside its system folders (posix/, windows/)"
  fi
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

root_files=$(find "$src/platform" -maxdepth 1 -type f | wc -l)
[ "$root_files" -le "$root_files_at_most" ] ||
  fault "platform/ holds $root_files files, more than $root_files_at_most: move pieces into folders"

# Circles inside a folder: tsort names the pieces of every loop it meets.
while IFS= read -r loop; do
  fault "include circle inside a folder: $loop"
done < <(awk '$1 != $2' "$edges" | tsort 2>&1 >/dev/null | awk '
  /input contains a loop/ { if (members != "") print members; members = ""; next }
  { sub(/^tsort: /, ""); members = members == "" ? $0 : members " -> " $0 }
  END { if (members != "") print members }')

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) against the layers" >&2
  exit 1
fi
