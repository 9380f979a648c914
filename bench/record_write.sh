#!/bin/bash
# Measures one record write (a player added to the end of a configuration
# file, and a record changed at its start) into files of growing length,
# sparse and filled, each in a process of its own. Run by hand from the
# worktree after a build:  bench/record_write.sh [build-dir]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=$(cd "${1:-$here/../build}" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -I"$source_dir/src" -o "$work/record_write" "$here/record_write.cpp" \
    "$build/libvren_platform.a" $(pkg-config --libs spng)

record=80
printf '%-8s %-7s %-6s %s\n' length kind record "cost"
for mib in 0 1 64 400; do
    for kind in sparse filled; do
        file="$work/VREN-CFG.DAT"
        rm -f "$file"
        if [[ $mib == 0 ]]; then
            head -c 2000 /dev/zero | tr '\0' 'R' >"$file"  # 25 records
            [[ $kind == filled ]] || continue
        elif [[ $kind == sparse ]]; then
            truncate -s "${mib}M" "$file"
        else
            head -c "${mib}M" /dev/zero | tr '\0' 'R' >"$file"
        fi
        records=$(($(stat -c %s "$file") / record))
        sync "$file"
        printf '%-8s %-7s %-6s %s\n' "${mib} MiB" "$kind" end "$("$work/record_write" "$file" $record $((records + 1)))"
        printf '%-8s %-7s %-6s %s\n' "${mib} MiB" "$kind" first "$("$work/record_write" "$file" $record 1)"
    done
done
