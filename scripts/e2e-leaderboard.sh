#!/usr/bin/env bash
# End to end: a real leaderboard service on loopback, a scripted first race that saves
# the player's best through the link (the service re-runs it before it stores it), and
# the service's own top-ten listing. The service may come from another build than the
# game (a Debug build with sanitizers re-running a Release game's run).
# usage: scripts/e2e-leaderboard.sh BUILD_DIR [SERVICE_BUILD_DIR]
set -euo pipefail
BUILD=${1:-build}
SERVICE_BUILD=${2:-$BUILD}
work=$(mktemp -d)
"$SERVICE_BUILD/server/sprint-leaderboard" --port 0 --data-dir "$work/lb" > "$work/server.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; cat "$work/server.out" >&2; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q "listening on" "$work/server.out" && break; sleep 0.1; done
url="http://$(sed -n 's/^listening on //p' "$work/server.out" | head -1)"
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
until-sent 1 3000
print-key UnsentScore 1
SCRIPT
out=$("$BUILD/app/sprint" script "$work/first-race.txt" --data-dir "$work/game" --leaderboard "$url" --verbose)
echo "$out"
echo "$out" | tail -1 | grep -q "(absent)" || { echo "e2e: the package was not sent"; exit 1; }
top=$("$SERVICE_BUILD/server/sprint-leaderboard" top --data-dir "$work/lb" --event 100m)
echo "$top"
echo "$top" | grep -q "Bolt" || { echo "e2e: the board does not list the run of racer Bolt"; exit 1; }
echo "e2e: leaderboard round trip passed"
