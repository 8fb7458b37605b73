#!/usr/bin/env bash
# The game as a desktop user gets it: a Release build installed under /usr into a staging
# folder (desktop entry, AppStream metadata, icons, manual page checked there), the .deb
# built from it, installed on this machine, and the installed game run headless. The
# package is removed again at the end. Needs root (or sudo) for the install.
# usage: scripts/package-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-package}
JOBS=${JOBS:-4}
started=$(date +%s)
work=$(mktemp -d)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then $SUDO dpkg -r sprint >/dev/null || true; fi
  rm -rf "$work"
  echo "package-check: $(( $(date +%s) - started )) s"
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }

if [ -f "$BUILD/CMakeCache.txt" ]; then
  # An existing Release build (CI's): only the install prefix changes, nothing recompiles.
  cmake -S . -B "$BUILD" -DCMAKE_INSTALL_PREFIX=/usr > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
else
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPRINT_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr \
    -DSPRINT_BUILD_TESTS=OFF -DSPRINT_BUILD_BENCH=OFF > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
fi
cmake --build "$BUILD" -j "$JOBS" > "$work/build.log" || { tail -50 "$work/build.log"; exit 1; }

echo "== staged install"
DESTDIR="$work/stage" cmake --install "$BUILD" > /dev/null
stage="$work/stage/usr"
desktop=$(ls "$stage"/share/applications/*.desktop)
metainfo=$(ls "$stage"/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256 512; do
  png="$stage/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -s "$png" ] || fail "missing icon $png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}x${size} PNG"
done
for f in bin/sprint bin/sprint-leaderboard share/sprint/privacy.txt share/sprint/sounds/voice_ready.wav \
         share/man/man6/sprint.6 lib/systemd/system/sprint-leaderboard.service; do
  [ -s "$stage/$f" ] || fail "missing $f"
done
grep -q "^ExecStart=/usr/bin/sprint-leaderboard " "$stage/lib/systemd/system/sprint-leaderboard.service" \
  || fail "the unit does not start the installed service"
grep -qF -- '\-\-leaderboard' "$stage/share/man/man6/sprint.6" || fail "the manual page lacks the options"

echo "== .deb"
(cd "$BUILD" && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$BUILD"/sprint_*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/\1:/p'
dpkg-deb --contents "$deb" > "$work/contents.txt"
grep -q "./usr/share/applications/$icon.desktop" "$work/contents.txt" || fail "the .deb lacks the desktop entry"

echo "== install the .deb and run the installed game"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$(realpath "$deb")" > "$work/apt.log" \
  || { cat "$work/apt.log"; exit 1; }
installed=1
[ "$(command -v sprint)" = /usr/bin/sprint ] || fail "sprint is not /usr/bin/sprint"
/usr/bin/sprint --version
for cmd in "" race script; do
  /usr/bin/sprint $cmd --help > "$work/help.txt" || fail "sprint $cmd --help failed"
  grep -q "^Usage: sprint" "$work/help.txt" || fail "sprint $cmd --help shows no usage"
done
# A bad value is a command-line error (2) that names the option and the value.
set +e
/usr/bin/sprint race --event 50m 2> "$work/error.txt"; rc=$?
set -e
[ "$rc" -eq 2 ] && grep -q -- "--event: '50m'" "$work/error.txt" || { cat "$work/error.txt"; fail "exit $rc for a bad --event"; }
# From an empty folder, so nothing of the source tree is at hand.
cd "$work"
timeout 120 /usr/bin/sprint race --event 100m --bots 7 --seed 3 --json > race.json
grep -q '"finish_time"' race.json || { cat race.json; fail "no race result"; }
cat > privacy.txt <<'SCRIPT'
frames 30
click Welcome Window/Link Bar/Privacy Button
print Privacy Window/Body
SCRIPT
timeout 120 /usr/bin/sprint script privacy.txt --data-dir "$work/data" > privacy.out
grep -q "设备密钥" privacy.out || { cat privacy.out; fail "the installed privacy text was not shown"; }
# The real window on the off-screen video driver: start-up, a few seconds, a last frame.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 120 /usr/bin/sprint --data-dir "$work/data" --seed 5 \
  --frames 240 --final-shot "$work/last.png"
file "$work/last.png" | grep -q "PNG image data" || fail "the windowed run drew nothing"
echo "package-check: passed"
