#!/usr/bin/env bash
# Builds the Debian packages from a build directory and checks them: lintian
# --pedantic finds no error and no warning, the dependencies name the
# libraries each package links (SDL only for vrenmess-window), the tree
# each installs, unpacked into a scratch root, runs (check_installed_tree.sh):
# vrenmess alone headless and in no window, then with vrenmess-window; and
# nothing in them has the tests' hooks.
#   packaging/check_package.sh [BUILD-DIR]      exit 1 and a line on a fault
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

rm -f "$build"/vrenmess_*.deb "$build"/vrenmess-window_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
composer=$(ls "$build"/vrenmess_*.deb)
window=$(ls "$build"/vrenmess-window_*.deb)
version=$(dpkg-deb -f "$composer" Version)
echo "Packages: $composer $window"

field() { dpkg-deb -f "$1" "$2"; }
for library in libc6 libstdc++6 libspng0; do
  [[ $(field "$composer" Depends) == *"$library"* ]] || fail "vrenmess does not depend on $library"
done
[[ $(field "$composer" Depends) != *libsdl2* ]] || fail "vrenmess depends on SDL: $(field "$composer" Depends)"
[ "$(field "$composer" Recommends)" = vrenmess-window ] || fail "vrenmess does not recommend vrenmess-window"
for needed in libsdl2-2.0-0 "vrenmess (= $version)"; do
  [[ $(field "$window" Depends) == *"$needed"* ]] || fail "vrenmess-window does not depend on $needed"
done
echo "Depends: vrenmess: $(field "$composer" Depends); vrenmess-window: $(field "$window" Depends)"

command -v lintian >/dev/null || fail "lintian is not installed (make deps-test installs it)"
# Root is warned about on standard error; the tags come on standard output.
lintian --pedantic --fail-on error,warning "$composer" "$window" 2>/dev/null | tee "$scratch/lintian.txt" ||
  fail "lintian found errors or warnings"

dpkg -x "$composer" "$scratch/root"
"$here/check_installed_tree.sh" "$scratch/root/usr" "$version"
dpkg -x "$window" "$scratch/root"
"$here/check_installed_tree.sh" "$scratch/root/usr" "$version"

# The tests' hooks (platform/files/test_hooks.h) stay in the build tree:
# nothing packaged reads or names them.
hooked=$(grep -rlaF VREN_TEST_ "$scratch/root" || true)
[ -z "$hooked" ] || fail "test hooks in what is packaged: ${hooked//$scratch\/root/}"
