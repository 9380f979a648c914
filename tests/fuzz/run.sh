#!/usr/bin/env bash
# Replays every seed corpus through its fuzz target, then fuzzes each target
# for SECONDS (0: replay only). Usage: run.sh BUILD_FUZZ_DIR SECONDS [TARGET...]
# FUZZ_JOBS targets run at once (default: the number of processors).
# New inputs go to a scratch copy of the corpus, which is kept (and named)
# only when a target finds something; the executions reached are printed.
set -uo pipefail
build=$(cd "${1:?usage: run.sh BUILD_FUZZ_DIR SECONDS [TARGET...]}" && pwd)
seconds=${2:?usage: run.sh BUILD_FUZZ_DIR SECONDS [TARGET...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$here"/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
if [ ${#targets[@]} -gt 1 ] && [ "${FUZZ_JOBS:-$(nproc)}" -gt 1 ]; then
  printf '%s\n' "${targets[@]}" | FUZZ_JOBS=1 xargs -P "${FUZZ_JOBS:-$(nproc)}" -n 1 "$here/run.sh" "$build" "$seconds"
  exit
fi
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()

for target in "${targets[@]}"; do
  program=$build/fuzz/${target}_fuzz
  seeds=$here/corpus/$target
  log=$(mktemp)
  # Files, not the directory: each runs once and the corpus stays as it is.
  if ! "$program" -rss_limit_mb=2048 -malloc_limit_mb=1024 "$seeds"/* >"$log" 2>&1; then
    echo "$target: the corpus replay failed"; tail -30 "$log"; failed+=("$target"); rm -f "$log"; continue
  fi
  if [ "$seconds" -gt 0 ]; then
    scratch=$(mktemp -d)
    cp "$seeds"/* "$scratch"/
    if ! (cd "$scratch" && "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
            -timeout=10 -max_len=8192 -print_final_stats=1 . >"$log" 2>&1); then
      echo "$target: a finding; inputs and crash file in $scratch"; grep -A25 "ERROR\|finding\|Timeout\|leak" "$log" | head -40
      failed+=("$target"); rm -f "$log"; continue
    fi
    rm -rf "$scratch"
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "$target: ${execs:-?} executions in ${seconds} s, no findings"
  else
    echo "$target: corpus replayed"
  fi
  rm -f "$log"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings or failures in: ${failed[*]}"
  exit 1
fi
