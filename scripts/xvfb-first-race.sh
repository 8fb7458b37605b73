#!/usr/bin/env bash
# The real window once, under a virtual X display with no window manager: the pointer
# through the welcome, the creator and the first-race tip, the keys through the race and
# the result sheet back to the setup screen; then the stored best read from the save data
# on disk. Bounded: the game itself is stopped after STAGE_LIMIT seconds.
# usage: scripts/xvfb-first-race.sh BUILD_DIR [SCREEN]   (SCREEN: WIDTHxHEIGHT, 1280x720 by default;
# on a larger screen the game's full-screen window keeps its size, there being no window manager)
set -euo pipefail
BUILD=${1:-build}
SCREEN=${2:-1280x720}
SPRINT="$BUILD/app/sprint"
STAGE_LIMIT=150
began=$(date +%s)
work=$(mktemp -d)
xpid=""
gpid=""
finish() {
  status=$?
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  if [ "$status" -ne 0 ]; then
    echo "xvfb-first-race: failed; the game said:" >&2
    cat "$work/game.out" "$work/data/sprint.log" 2>/dev/null | tail -40 >&2 || true
  fi
  rm -rf "$work"
  echo "xvfb-first-race: $(( $(date +%s) - began )) s"
  exit "$status"
}
trap finish EXIT

for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
Xvfb ":$display" -screen 0 "${SCREEN}x24" -nolisten tcp > "$work/xvfb.out" 2>&1 &
xpid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done

# Where a player presses: the interface is laid out the same headless, in 1920 × 1080.
cat > "$work/centres.txt" <<'SCRIPT'
print-centre Welcome Window/Start Button
print-centre Character Creator Screen/Confirm Button
print-centre Tips Window/Close Button
SCRIPT
mapfile -t centres < <("$SPRINT" script "$work/centres.txt")
[ "${#centres[@]}" -eq 3 ] || { echo "xvfb-first-race: no control centres: ${centres[*]}"; exit 1; }

mkdir -p "$work/data"
timeout "$STAGE_LIMIT" "$SPRINT" --data-dir "$work/data" --seed 4 > "$work/game.out" 2>&1 &
gpid=$!
wid=$(timeout 30 xdotool search --sync --name '^sprint$' | head -1)
[ -n "$wid" ] || { echo "xvfb-first-race: no window"; exit 1; }
sleep 1
geometry=$(xdotool getwindowgeometry --shell "$wid")
W=$(sed -n 's/^WIDTH=//p' <<< "$geometry")
H=$(sed -n 's/^HEIGHT=//p' <<< "$geometry")
echo "xvfb-first-race: screen $SCREEN, window ${W}x${H}"

# xdotool needs a little time between move, press and release for the events to land apart.
click() {
  read -r rx ry <<< "$1"
  # The interface fits the window, centred, bars on the long side.
  local x y
  if [ $(( W * 1080 )) -gt $(( H * 1920 )) ]; then
    x=$(( (W - H * 1920 / 1080) / 2 + rx * H / 1080 )); y=$(( ry * H / 1080 ))
  else
    x=$(( rx * W / 1920 )); y=$(( (H - W * 1080 / 1920) / 2 + ry * W / 1920 ))
  fi
  xdotool mousemove --window "$wid" "$x" "$y"; sleep 0.08
  xdotool mousedown 1; sleep 0.08
  xdotool mouseup 1; sleep 0.3
}
key() { xdotool key --window "$wid" "$1"; sleep 0.4; }

sleep 3                      # start-up and the fade to the welcome window
click "${centres[0]}"        # 开始
sleep 2                      # the fade to the creator
click "${centres[1]}"        # 确定, with the name the creator offers
sleep 3                      # the fade to the countdown, the first-race tip
click "${centres[2]}"        # 知道了
sleep 9                      # the calls and the gun (a press before it is a false start)
# The race on the two control keys; a hundred metres take well under this.
end=$(( $(date +%s) + 24 ))
while [ "$(date +%s)" -lt "$end" ]; do
  for leg in Left Right; do
    xdotool keydown --window "$wid" "$leg"; sleep 0.16
    xdotool keyup --window "$wid" "$leg"; sleep 0.08
  done
done
sleep 2
key Escape                   # the unlock card's 好的 (or straight to setup when there is none)
key Escape                   # the sheet's 返回
sleep 3                      # the fade that stores the run

# The first run stores "no time" as the best; a run raced and saved replaces it.
db="$work/data/prefs.db"
best=""
plausible() { awk -v b="$1" 'BEGIN { exit !(b > 5 && b < 60) }'; }
for _ in $(seq 30); do
  best=$(sqlite3 "$db" "SELECT value FROM kv WHERE key = 'user_PB_100m';" 2>/dev/null || true)
  [ -n "$best" ] && plausible "$best" && break
  sleep 0.5
done
plausible "${best:-0}" || { echo "xvfb-first-race: no race time stored as the best (found '${best}')"; exit 1; }
echo "xvfb-first-race: best 100m $best s stored by the real window"
