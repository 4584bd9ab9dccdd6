#!/usr/bin/env bash
# Builds the app and runs it. When the local game server exists it is started
# on loopback with the local settings and stopped when the app exits.
# Extra arguments go to the app, e.g. ./scripts/run.sh --server 0
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
SETTINGS="${QIROVA_SETTINGS:-config/local.json}"
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIROVA_TESTS=OFF >/dev/null
cmake --build build/app -j "$JOBS" --target qirova

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -f devserver/main.js ]; then
  port="$(node -e "console.log(require('./$SETTINGS').devserver?.port ?? 3000)")"
  node devserver/main.js --settings "$SETTINGS" --port "$port" >build/devserver.log 2>&1 &
  pids+=($!)
  echo "local game server on 127.0.0.1:$port (log: build/devserver.log)"
fi

./build/app/app/qirova --settings "$SETTINGS" "$@"
