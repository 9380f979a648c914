#!/usr/bin/env bash
# The window module links no C++ runtime of its own: every C++ symbol it
# leaves undefined must be one the program exports, or opening it fails.
#   scripts/check_module_symbols.sh PROGRAM MODULE     exit 1 and the missing ones
set -euo pipefail
program=$1
module=$2
exported=$(nm -D --defined-only "$program" | awk '{ print $3 }' | sort -u)
needed=$(nm -D --undefined-only "$module" | awk '{ print $2 }' | sed 's/@.*//' | grep -E '^(_Z|__cxa_|__gxx_|__dynamic_cast)' |
           grep -v '^__cxa_finalize$' | sort -u)
missing=$(comm -23 <(echo "$needed") <(echo "$exported"))
if [ -n "$missing" ]; then
  echo "check_module_symbols: $module needs what $program does not export:" >&2
  echo "$missing" >&2
  exit 1
fi
echo "$(echo "$needed" | grep -c .) C++ symbols of $(basename "$module"), all exported by $(basename "$program")."
