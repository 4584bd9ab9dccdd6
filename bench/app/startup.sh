#!/usr/bin/env bash
# Start-up and memory of the Release app: the median time from start to the first drawn frame
# over several runs, and the peak memory of a four-player local match played to its end.
# Usage: bench/app/startup.sh [build-folder]   (default build/bench-app, built if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench-app}"
if [ ! -x "$build/app/qirova" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target qirova >/dev/null
fi
app="$build/app/qirova"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

times=()
for i in $(seq 1 11); do
  ms=$("$app" --settings config/local.json --data-dir "$data" --headless --screenshot "$data/s.png" --after 0 2>&1 |
       sed -n 's/.*first frame drawn after \([0-9]*\) ms.*/\1/p')
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n '6p')
echo "start to first drawn frame: median ${median} ms over 11 runs (${times[*]})"

mb=$("$app" --settings config/local.json --data-dir "$data" --headless --local-match 4 --autoplay 2>&1 |
     sed -n 's/.*peak memory \([0-9]*\) MB.*/\1/p')
echo "peak memory of a four-player local match played to the end: ${mb} MB"
