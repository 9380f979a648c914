# Sourced by the bench scripts: the release tree they measure. Sets `build`
# (its absolute path) and `vrenmess`, building the tree first (no tests) when
# it has no composer yet. Expects `root` and `build` to be set by the caller.
if [ ! -x "$build/bin/vrenmess" ]; then
  echo "Building a release tree in $build ..."
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVREN_TESTS=OFF >/dev/null
  cmake --build "$build" -j 4 --target vrenmess vren-window sample_drive >"$build.log" 2>&1 ||
    { tail -20 "$build.log"; exit 1; }
fi
build=$(cd "$build" && pwd)
vrenmess=$build/bin/vrenmess
