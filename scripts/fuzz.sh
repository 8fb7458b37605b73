#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan and runs each for a
# bounded time from the committed corpus (new finds go to a scratch copy, not the repo).
# usage: scripts/fuzz.sh [BUILD_DIR] [SECONDS_EACH]   (defaults: build-fuzz, 45)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-45}
JOBS=${FUZZ_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
start=$(date +%s)
# Warnings are errors here too: this is CI's clang build, so a warning only clang gives in the
# game, the engine or the service fails it.
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPRINT_FUZZ=ON \
  -DSPRINT_WERROR=ON -DSPRINT_BUILD_TESTS=OFF -DSPRINT_BUILD_BENCH=OFF > /dev/null
cmake --build "$BUILD" -j "$JOBS" --target FuzzRacerRecord FuzzNumbers FuzzPackage FuzzServiceReplies
echo "fuzz build: $(( $(date +%s) - start )) s"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for pair in FuzzRacerRecord:record FuzzNumbers:numbers FuzzPackage:package FuzzServiceReplies:replies; do
  target=${pair%%:*}
  corpus=${pair##*:}
  mkdir -p "$scratch/$corpus"
  cp fuzz/corpus/"$corpus"/* "$scratch/$corpus"/
  t0=$(date +%s)
  "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/" "$scratch/$corpus" 2> "$scratch/$target.log" || {
    tail -60 "$scratch/$target.log"
    ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null | head -3 | while read -r f; do
      echo "input $f:"; head -c 400 "$f" | od -c | head -20
    done
    echo "fuzz: $target failed"
    exit 1
  }
  echo "fuzz: $target $(grep -o 'Done [0-9]* runs' "$scratch/$target.log" | tail -1) in $(( $(date +%s) - t0 )) s"
done
echo "fuzz: all targets passed ($(( $(date +%s) - start )) s)"
