#!/usr/bin/env bash
# CPU share of one core of the Release app in a real window on a virtual display (Xvfb, no GPU:
# SDL draws through Mesa's software OpenGL, which does not honour vsync), over 10 s after
# start-up, for a still screen, the home screen with its counts, the splash without a server and a
# local match with a pawn walking. The share is utime+stime from /proc/<pid>/stat over the window;
# frames per second come from the app's own "frame loop:" line at exit (SIGTERM, which SDL turns
# into a quit).
# Usage: bench/app/idle_cpu.sh [build-folder] [seconds]   (default build/bench-app, built if missing; 10 s)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench-app}"
window="${2:-10}"
warmup=3
if [ ! -x "$build/app/qirova" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target qirova >/dev/null
fi
app="$(cd "$build/app" && pwd)/qirova"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
ticks=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
  # the command name in field 2 may hold spaces: count fields after its closing parenthesis
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

measure() {  # name, then the app's arguments
  local name="$1"
  shift
  local data="$work/data-$RANDOM"
  mkdir -p "$data"
  "$app" --settings config/local.json --data-dir "$data" "$@" >"$work/log" 2>&1 &
  local pid=$!
  sleep "$warmup"
  local t0 s0 t1 s1
  t0=$(cpu_ticks "$pid")
  s0=$(date +%s.%N)
  sleep "$window"
  t1=$(cpu_ticks "$pid")
  s1=$(date +%s.%N)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local share fps
  share=$(awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$ticks" \
    'BEGIN { printf "%.1f", (b - a) / hz / (e - s) * 100 }')
  fps=$(sed -n 's/.*frame loop: .*(\([0-9.]*\) frames a second, \([0-9.]*\) shown a second).*/\1 frames, \2 shown/p' \
    "$work/log" | tail -n1)
  printf '%-44s %6s %% of one core   %s\n' "$name" "$share" "${fps:-(no frame counts)} per second"
}

measure "still screen (policy/text)" --screen policy/text
measure "home screen with counts" --screen homeScreen/wallet-user-with-counts
measure "splash, no server"
measure "local match, four players, autoplay" --local-match 4 --autoplay
