#!/usr/bin/env bash
# Kill test of the real game: a first race and its save, run headless, is killed with
# SIGKILL just before one of its durable writes (pwrite, write to a file, fsync,
# fdatasync); then the store it left must pass integrity_check, hold no half-saved race
# (sprint-store-check), and the game must start on it and reach the setup or creator
# screen, leaving a store that is still whole. The backup beside the store must be whole
# too (it counts as a broken store when it is not). Every write point is tried when there
# are at most KILL_POINTS of them, else a seeded sample of KILL_POINTS.
# usage: scripts/kill-test.sh BUILD_DIR [GAME_BINARY]
#   GAME_BINARY defaults to BUILD_DIR/app/sprint (pass another build's game to compare).
#   KILL_POINTS (default 200), KILL_SEED (default 1), KILL_JOBS (default 2).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
GAME=${2:-$BUILD/app/sprint}
SHIM=$BUILD/tests/libkill_before_write.so
CHECK=$BUILD/tests/sprint-store-check
POINTS=${KILL_POINTS:-200}
SEED=${KILL_SEED:-1}
JOBS=${KILL_JOBS:-2}
start_time=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/first-race.txt" <<'SCRIPT'
frames 60
click Welcome Window/Start Button
until-screen Character Creator Screen 200
type Character Creator Screen/Name Input Bolt
click Character Creator Screen/Confirm Button
until-screen Countdown Screen 300
click Tips Window/Close Button
frames 320
rhythm 11 5 1300
until-screen Finish Screen 600
click Unlock Window/Close Button
click Finish Screen/Setup Button
until-screen Setup Screen 200
frames 60
SCRIPT
cat > "$work/start.txt" <<'SCRIPT'
frames 60
click Welcome Window/Start Button
frames 240
print-screen
SCRIPT

# How many write points a whole run has.
KILL_COUNT_FILE="$work/count" timeout 120 env LD_PRELOAD="$SHIM" "$GAME" script "$work/first-race.txt" \
  --data-dir "$work/full" > /dev/null
total=$(cat "$work/count")
# The save folder and every store file are the owner's alone.
modes=$(stat -c '%a %n' "$work/full" "$work/full"/prefs.db* | sed "s|$work/full||")
if echo "$modes" | grep -qv '^\(700 \|600 /\)'; then
  echo "kill test: save data readable by others:"; echo "$modes"; exit 1
fi
if [ "$total" -le "$POINTS" ]; then
  seq 1 "$total" > "$work/points"
else
  awk -v n="$total" -v k="$POINTS" -v seed="$SEED" 'BEGIN { srand(seed); while (c < k) { p = int(rand() * n) + 1; if (!(p in s)) { s[p]; c++; print p } } }' \
    | sort -n > "$work/points"
fi

point() {
  local k=$1 d="$work/p$1" rc=0 store=ok start after
  mkdir -p "$d"
  { timeout 120 env LD_PRELOAD="$SHIM" KILL_AT="$k" "$GAME" script "$work/first-race.txt" --data-dir "$d/data" \
      > "$d/run.out" 2>&1; } 2>/dev/null || rc=$?
  if [ -e "$d/data/prefs.db" ]; then
    cp -a "$d/data" "$d/copy"
    if ! out=$("$CHECK" "$d/copy/prefs.db"); then
      case "$out" in integrity_check*|"not a store"*) store=broken ;; *) store=half ;; esac
      printf '%s\n' "$out" > "$d/findings"
    fi
    # The backup, when there is one, is some complete earlier state.
    if [ "$store" = ok ] && [ -e "$d/copy/prefs.db.backup" ]; then
      mkdir -p "$d/backup" && cp "$d/copy/prefs.db.backup" "$d/backup/prefs.db"
      if ! out=$("$CHECK" "$d/backup/prefs.db"); then
        store=broken-backup
        printf 'backup: %s\n' "$out" > "$d/findings"
      fi
    fi
  fi
  start=$(timeout 120 "$GAME" script "$work/start.txt" --data-dir "$d/data" 2>/dev/null | tail -1) || true
  case "$start" in "Setup Screen"|"Character Creator Screen") start=started ;; *) start="no-start($start)" ;; esac
  after=ok
  rm -rf "$d/copy2" && cp -a "$d/data" "$d/copy2"
  "$CHECK" "$d/copy2/prefs.db" > /dev/null || after=bad
  echo "$k $rc $store $start $after"
  [ -f "$d/findings" ] && sed "s/^/  $k: /" "$d/findings" | head -3
  rm -rf "$d"
}
export -f point
export work GAME SHIM CHECK

xargs -P "$JOBS" -I{} bash -c 'point {}' < "$work/points" > "$work/results"
grep -v '^ ' "$work/results" | sort -n > "$work/lines"
kills=$(awk '$2 == 137' "$work/lines" | wc -l)
broken=$(awk '$3 ~ /^broken/' "$work/lines" | wc -l)
half=$(awk '$3 == "half"' "$work/lines" | wc -l)
nostart=$(awk '$4 != "started"' "$work/lines" | wc -l)
badafter=$(awk '$5 != "ok"' "$work/lines" | wc -l)
grep '^ ' "$work/results" | head -20 || true
awk '$3 != "ok" || $4 != "started" || $5 != "ok"' "$work/lines" | head -20
echo "kill test: $total write points, $(wc -l < "$work/points") tried, $kills killed; broken stores $broken," \
  "half-saved races $half, failed starts $nostart, unsound after the restart $badafter" \
  "($(( $(date +%s) - start_time )) s)"
[ "$broken" -eq 0 ] && [ "$half" -eq 0 ] && [ "$nostart" -eq 0 ] && [ "$badafter" -eq 0 ]
