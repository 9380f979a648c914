#!/usr/bin/env bash
# Builds the Debian package from a build directory, checks that its
# dependencies name the libraries it links, unpacks it into a scratch root
# and checks the tree it installs there (check_installed_tree.sh).
#   packaging/check_package.sh [BUILD-DIR]      exit 1 and a line on a fault
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

rm -f "$build"/vrenmess_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
package=$(ls "$build"/vrenmess_*.deb)
echo "Package: $package"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libspng0 libsdl2-2.0-0; do
  [[ $depends == *"$library"* ]] || fail "Depends does not name $library"
done

dpkg -x "$package" "$scratch/root"
"$here/check_installed_tree.sh" "$scratch/root/usr" "$(dpkg-deb -f "$package" Version)"
