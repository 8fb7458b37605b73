#!/usr/bin/env bash
# The game's library layers: the sources' includes against the layer table in
# game/CMakeLists.txt, the README's block drawn from it, and (from a throwaway configure, no
# build) the libraries' and the service's links and the include roots the compiler gets. Options go
# to check-layers.py:
#   --strict        the service linking more than the model and the simulation fails
#   --write-readme  redraw the README's layer block from the table
#   --no-configure  skip the link check (sources and README only)
set -euo pipefail
cd "$(dirname "$0")/.."
args=()
configure=1
for a in "$@"; do
  if [ "$a" = "--no-configure" ]; then configure=0; else args+=("$a"); fi
done
if [ "$configure" -eq 1 ]; then
  tree=$(mktemp -d "${TMPDIR:-/tmp}/sprint-layers.XXXXXX")
  trap 'rm -rf "$tree"' EXIT
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  if ! timeout 120 cmake -S . -B "$tree" "${generator[@]}" -DSPRINT_BUILD_TESTS=OFF -DSPRINT_BUILD_BENCH=OFF \
      --graphviz="$tree/graph/targets.dot" >"$tree/configure.log" 2>&1; then
    cat "$tree/configure.log"
    echo "check-layers: the configure for the link check failed"
    exit 1
  fi
  args+=(--graph "$tree/graph/targets.dot" --compile-commands "$tree/compile_commands.json")
fi
exec timeout 60 python3 scripts/check-layers.py "${args[@]}"
