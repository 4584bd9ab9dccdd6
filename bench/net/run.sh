#!/usr/bin/env bash
# Compares our socket.io client with socket.io-client against one local socket.io server.
# Usage: bench/net/run.sh [BUILD_DIR] [COUNT] [RUNS]   (BUILD_DIR built with -DQIROVA_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/bench}"
count="${2:-10000}"
runs="${3:-5}"
driver="$build/bench/net/bench_net_client"
[ -x "$driver" ] || { echo "missing $driver: build with -DQIROVA_BENCH=ON" >&2; exit 1; }

fifo="$(mktemp -u)"
mkfifo "$fifo"
out="$(mktemp)"
# The server exits when its stdin (the fifo held open below) closes.
node tests/sioserver/server.js <"$fifo" >"$out" &
server=$!
exec 3>"$fifo"
trap 'exec 3>&-; wait $server 2>/dev/null; rm -f "$fifo" "$out"' EXIT
for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
port="$(awk '/listening/ {print $2}' "$out")"
url="http://127.0.0.1:$port/socket.io/"

results="$(mktemp)"
for _ in $(seq "$runs"); do  # alternate so both see the same server state
  "$driver" "$url" "$count" >>"$results"
  node bench/net/reference_client.js "$url" "$count" >>"$results"
  node bench/net/floor_client.js "$url" "$count" >>"$results"
done
node -e '
const lines = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
const clients = lines.filter((l) => l.client !== "floor");
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const by = (c, k) => median(lines.filter((l) => l.client === c).map((l) => l[k]));
const rows = ["firstAckMs", "sequentialMs", "burstMs"].map((k) => {
  const ours = by("qirova", k), ref = by("socket.io-client", k);
  return `| ${k} | ${ours} | ${ref} | ${(ours / ref).toFixed(2)} |`;
});
console.log("| median of " + (clients.length / 2) + " runs, " + lines[0].count + " requests | ours (ms) | socket.io-client (ms) | ratio |");
console.log("|---|---|---|---|");
console.log(rows.join("\n"));
const floor = by("floor", "burstMs"), ref = by("socket.io-client", "burstMs");
console.log(`| burstMs, the server alone (pre-encoded frames, no client logic) | ${floor} | ${ref} | ${(floor / ref).toFixed(2)} |`);
' "$results"
rm -f "$results"
