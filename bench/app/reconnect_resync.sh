#!/usr/bin/env bash
# From the network's return to the board re-synchronised, through a loopback proxy that drops the
# app's connection in the middle of an online match with the computer (see reconnect_resync.js).
# Usage: bench/app/reconnect_resync.sh [build-folder] [runs] [drops-per-run]
#   build-folder: default build/bench-app, built if missing; runs: default 3; drops: default 3
#   DOWN_SECONDS (default 3) how long the link stays down; KEEP=1 keeps the logs.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench-app}"
if [ ! -x "$build/app/qirova" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target qirova >/dev/null
fi
exec node bench/app/reconnect_resync.js "$build/app/qirova" "${2:-3}" "${3:-3}"
