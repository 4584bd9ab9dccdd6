#!/usr/bin/env bash
# From one app's die tap to the other app's roll animation start, over the roll relay and over the
# server's broadcast alone, two headless apps on loopback (see relay_latency.js).
# Usage: bench/app/relay_latency.sh [build-folder] [rolls]
#   build-folder: default build/bench-app, built if missing; rolls: default 40 a mode.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench-app}"
if [ ! -x "$build/app/qirova" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF >/dev/null
  cmake --build "$build" -j4 --target qirova >/dev/null
fi
exec node bench/app/relay_latency.js "$build/app/qirova" "${2:-40}"
