#!/usr/bin/env bash
# The leaderboard service on PostgreSQL: starts a throwaway server (initdb in a temporary
# folder, loopback only, a random password, run as the unprivileged postgres user), then
# runs the service tests on both stores, the two-instance test, the attack test against
# the real binary and a short load test of SQLite, PostgreSQL and two instances.
# usage: scripts/ci-postgres.sh BUILD_DIR   (prints its duration; bounded by timeouts)
set -euo pipefail
BUILD=$(realpath "${1:-build}")
started=$(date +%s)
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
RUN_AS=()
if [ "$(id -u)" -eq 0 ]; then RUN_AS=(runuser -u postgres --); fi

work=$(mktemp -d /tmp/sprint-pg-XXXXXX)
chmod 755 "$work"
[ ${#RUN_AS[@]} -gt 0 ] && chown postgres: "$work"
cleanup() {
  "${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf '%s\n' "$password" > "$work/pw"
[ ${#RUN_AS[@]} -gt 0 ] && chown postgres: "$work/pw"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
timeout 120 "${RUN_AS[@]}" "$PG_BIN/initdb" -D "$work/data" -U sprint --pwfile="$work/pw" \
  --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
rm -f "$work/pw"
timeout 60 "${RUN_AS[@]}" "$PG_BIN/pg_ctl" -D "$work/data" -l "$work/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $work -c max_connections=300 -c fsync=on" start >/dev/null
export SPRINT_TEST_POSTGRES="postgresql://sprint:$password@127.0.0.1:$port/postgres"
echo "postgres: server on 127.0.0.1:$port"

echo "== Leaderboard tests on SQLite and PostgreSQL"
(cd "$BUILD" && timeout 600 ctest -L leaderboard --output-on-failure -j 4)
# Not one test may have skipped for want of the server.
if grep -q "no PostgreSQL server" "$BUILD/Testing/Temporary/LastTest.log"; then
  echo "postgres: tests skipped although a server runs"; exit 1
fi

echo "== Attack test against the real service"
timeout 120 "$BUILD/server/leaderboard_attack" "$BUILD/server/sprint-leaderboard" --max-connections-per-address 1000

if [ -x "$BUILD/server/leaderboard_load" ]; then
  echo "== Load test: SQLite, PostgreSQL, two instances on PostgreSQL"
  timeout 300 "$BUILD/server/leaderboard_load" --clients 20 --seconds 5 --database "$SPRINT_TEST_POSTGRES"
fi
echo "postgres: done in $(( $(date +%s) - started )) s"
