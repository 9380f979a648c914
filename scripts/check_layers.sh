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
# main.cpp last. Both answer in REPLY: the check asks thousands of times,
# and a subshell for each would cost seconds.
folder_of() {
  local rel=$1 rest
  case $rel in
    platform/backends/*/*) rest=${rel#platform/backends/}; REPLY="platform/backends/${rest%%/*}" ;;
    platform/backends/*) REPLY=platform/backends ;;
    platform/files/* | platform/picture/* | platform/keys/* | platform/draft/* | platform/bridge/* | platform/process/*) rest=${rel#platform/}; REPLY="platform/${rest%%/*}" ;;
    platform/*) REPLY=platform ;;
    */*) REPLY="${rel%%/*}" ;;
    *) REPLY=main ;;
  esac
}
rank_of() {
  local i
  case $1 in
    platform/files | platform/picture | platform/keys | platform/draft | platform/bridge | platform/process) REPLY=0; return ;;
    platform) REPLY=1; return ;;
    platform/backends/*) REPLY=2; return ;;
    platform/backends) REPLY=3; return ;;
    main) REPLY=$((4 + ${#logic[@]})); return ;;
  esac
  for i in "${!logic[@]}"; do [ "${logic[$i]}" = "$1" ] && { REPLY=$((4 + i)); return; }; done
  REPLY=""
}

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

# Every include of every file, read in one pass: for each file below src/
# its project includes ("line:path" below src/, space-separated) and the
# line of its first host header and of its first system header.
declare -A project_includes first_host first_system
files=()
while IFS= read -r file; do files+=("${file#"$src"/}"); done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
project_include='#include[[:space:]]*"([a-z_]*/[^"]*)"'
host_include="#include[[:space:]]*<($host_headers)"
system_include="#include[[:space:]]*<($system_headers)"
if [ ${#files[@]} -gt 0 ]; then
  while IFS= read -r hit; do
    rel=${hit%%:*} hit=${hit#*:}
    line=${hit%%:*} text=${hit#*:}
    if [[ $text =~ $project_include ]]; then
      project_includes[$rel]+="$line:${BASH_REMATCH[1]} "
    fi
    [[ -z ${first_host[$rel]:-} && $text =~ $host_include ]] && first_host[$rel]=$line
    [[ -z ${first_system[$rel]:-} && $text =~ $system_include ]] && first_system[$rel]=$line
  done < <(cd "$src" && printf '%s\0' "${files[@]}" | xargs -0 grep -nH '#include' || true)
fi

# Root headers that services may use: they include nothing but such headers.
shared_roots=" "
changed=1
while [ "$changed" = 1 ]; do
  changed=0
  for rel in "${files[@]}"; do
    [[ $rel == platform/*.h && $rel != platform/*/* ]] || continue
    [[ $shared_roots == *" $rel "* ]] && continue
    ok=1
    for include in ${project_includes[$rel]:-}; do
      [[ $shared_roots == *" ${include#*:} "* ]] || ok=0
    done
    [ "$ok" = 1 ] && { shared_roots+="$rel "; changed=1; }
  done
done

# The includes between pieces of one folder, "from to" a line.
edge_list=

for rel in "${files[@]}"; do
  folder_of "$rel"; folder=$REPLY
  rank_of "$folder"; own=$REPLY
  [ -n "$own" ] || { fault "$rel: src/$folder/ is not a known layer"; continue; }
  piece=${rel%.*}
  for include in ${project_includes[$rel]:-}; do
    line=${include%%:*} path=${include#*:}
    folder_of "$path"; target=$REPLY
    rank_of "$target"; theirs=$REPLY
    if [ -z "$theirs" ]; then
      fault "$rel:$line: includes ${path%%/*}/, which is not a layer"
    elif [ "$target" = "$folder" ]; then
      other=${path%.*}
      edge_list+="$folder/${piece##*/} $folder/${other##*/}"$'\n'
    elif [ "$own" = 0 ] && [ "$target" = platform ] && [[ $shared_roots == *" $path "* ]]; then
      :  # a root header all the services share
    elif [ "$theirs" -ge "$own" ] && [ "$own" -le 2 ]; then
      fault "$rel:$line: $folder/ includes $path from a layer beside or above it"
    elif [ "$theirs" -gt "$own" ]; then
      fault "$rel:$line: $folder/ includes $path from a layer above it"
    elif [[ $target == platform/backends* && $folder != main && $folder != platform/backends* ]]; then
      fault "$rel:$line: only the backends, their maker and main.cpp include platform/backends/"
    fi
  done
  if [[ $folder != platform* && $folder != main ]] && [ -n "${first_host[$rel]:-}" ]; then
    fault "$rel:${first_host[$rel]}: $folder/ includes a host header; only platform/ does"
  elif [ "$own" = 0 ] && [[ $rel != "$folder"/posix/* && $rel != "$folder"/windows/* ]] &&
       [ -n "${first_system[$rel]:-}" ]; then
    fault "$rel:${first_system[$rel]}: a system header in $folder/ outside its system folders (posix/, windows/)"
  fi
done

root_files=$(find "$src/platform" -maxdepth 1 -type f | wc -l)
[ "$root_files" -le "$root_files_at_most" ] ||
  fault "platform/ holds $root_files files, more than $root_files_at_most: move pieces into folders"

# Circles inside a folder: tsort names the pieces of every loop it meets.
while IFS= read -r loop; do
  fault "include circle inside a folder: $loop"
done < <(printf '%s' "$edge_list" | awk '$1 != $2' | tsort 2>&1 >/dev/null | awk '
  /input contains a loop/ { if (members != "") print members; members = ""; next }
  { sub(/^tsort: /, ""); members = members == "" ? $0 : members " -> " $0 }
  END { if (members != "") print members }')

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) against the layers" >&2
  exit 1
fi
