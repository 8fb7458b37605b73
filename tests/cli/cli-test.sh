#!/usr/bin/env bash
# The program's command line: help for every command, errors that name the option and
# its value, and the documented exit codes. usage: cli-test.sh SPRINT_BINARY
set -uo pipefail
sprint=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect CODE TEXT-IN-OUTPUT ARGS...: runs sprint ARGS, checks the exit code and that
# stdout or stderr holds TEXT (fixed string).
expect() {
  local code=$1 text=$2
  shift 2
  "$sprint" "$@" > "$work/out" 2> "$work/err"
  local rc=$?
  [ "$rc" -eq "$code" ] || fail "sprint $*: exit $rc, expected $code: $(cat "$work/err")"
  grep -qF -- "$text" "$work/out" "$work/err" || fail "sprint $*: no '$text' in: $(cat "$work/out" "$work/err")"
}

for opt in --data-dir --leaderboard --seed --frames --final-shot --hidden --version \
           --event --bots --difficulty --player --reaction --false-start --telemetry --json --verbose \
           until-screen "Exit status"; do
  expect 0 "$opt" --help
done
expect 0 "Usage: sprint race" race --help
expect 0 "--false-start" race -h
expect 0 "Usage: sprint script" script --help
expect 0 "print-tooltip" script --help
expect 0 "sprint " --version

expect 2 "--event: '50m'" race --event 50m
expect 2 "--bots: 'x'" race --bots x
expect 2 "--bots: '9'" race --bots 9
expect 2 "--difficulty: '1.5'" race --difficulty 1.5
expect 2 "--seed needs" race --seed
expect 2 "--player: 'walk'" race --player walk
expect 2 "unknown option --fast" race --fast
expect 2 "--seed: 'abc'" script some.txt --seed abc
expect 2 "unknown option --frob" script some.txt --frob
expect 2 "which script" script
expect 2 "unknown option --frob" --frob
expect 2 "--frames: 'ten'" --frames ten
expect 2 "unknown command 'jump'" jump
expect 1 "cannot read" script "$work/missing.txt"
printf 'frames 2\nclick No Such/Button\n' > "$work/bad.txt"
expect 1 "No Such" script "$work/bad.txt"
printf 'frames 2\nprint-screen\n' > "$work/good.txt"
expect 0 "" script "$work/good.txt" --seed 3

# The README's list of script commands is what the program's own table prints.
expect 0 "print-tooltip" script --commands
readme="$(dirname "$0")/../../README.md"
sed -n '/^<!-- script-commands -->$/,/^```$/p' "$readme" | sed '1,2d;$d' > "$work/readme-commands"
"$sprint" script --commands > "$work/commands"
[ -s "$work/commands" ] || fail "sprint script --commands printed nothing"
cmp -s "$work/commands" "$work/readme-commands" ||
  fail "the README's script commands differ from 'sprint script --commands':
$(diff "$work/readme-commands" "$work/commands")"

[ "$failures" -eq 0 ] && echo "cli-test: all passed"
exit $((failures > 0))
