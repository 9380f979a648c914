#!/usr/bin/env bash
# Times CI as it runs: `bash .ci/run` in a fresh clone of a commit (with the
# shared folder beside it, as CI lays it), pinned to two cores, standard
# input closed. Prints each step of .ci/run with its wall time and the CPU
# time its processes took (user + system), then the whole run.
#   bench/ci_time.sh [COMMIT] [CCACHE-DIR]
# COMMIT: default HEAD of this repository. CCACHE-DIR: the compiler cache to
# use (default: a new empty one, as on a fresh machine); give the same one
# twice to time a machine that keeps its cache between runs.
# Needs root, as CI (it installs what is missing). The clone, its builds and
# the log stay in the printed folder.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse "${1:-HEAD}")
work=$(mktemp -d /tmp/ci-time.XXXXXX)
cache=${2:-$work/cache}
mkdir -p "$cache"
git clone -q "$repo" "$work/clone" && git -C "$work/clone" checkout -q "$commit"
# The shared folder lies beside the main working tree (for a linked one too).
main=$(dirname "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)")
if [ -d "$main/../shared" ]; then cp -r "$main/../shared" "$work/shared"; fi
echo "commit ${commit:0:12}, cache $cache, work in $work"

# Before each command of .ci/run, into steps.log: "@@ SECONDS COMMAND", the
# seconds since the start, then bash's `times` (the shell's CPU time, then
# its children's), which only the shell itself can say.
cd "$work/clone"
CCACHE_DIR=$cache START=$(date +%s) taskset -c 0,1 bash -c '
  exec 3>"$0"
  stamp() {
    [ "$BASH_SUBSHELL" = 0 ] || return 0
    echo "@@ $(( $(printf "%(%s)T" -1) - START )) $1" >&3
    times >&3
  }
  set -T; trap "stamp \"\$BASH_COMMAND\"" DEBUG
  BASH_ARGV0=.ci/run; source .ci/run
  trap - DEBUG; stamp end' "$work/steps.log" </dev/null >"$work/ci.log" 2>&1 ||
  { echo "CI failed: $work/ci.log"; exit 1; }

# The steps are the commands of .ci/run that run a program (make, a script):
# each from its stamp to the next one's.
awk '
  function seconds(t) { split(t, a, /[ms]/); return a[1] * 60 + a[2] }
  /^@@ / { t = $2; step = $0; sub(/^@@ [0-9]+ /, "", step); line = 0; next }
  { if (++line < 2) next
    cpu = seconds($1) + seconds($2)
    if (step !~ /^(make |tests\/|packaging\/|end$)/) next
    if (last != "") printf "%5d s wall %6.0f s CPU  %s\n", t - lastT, cpu - lastCpu, last
    last = step; lastT = t; lastCpu = cpu; total = t; totalCpu = cpu }
  END { printf "%5d s wall (%d min %d s), %.0f s CPU in all\n", total, total / 60, total % 60, totalCpu }
' "$work/steps.log"
