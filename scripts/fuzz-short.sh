#!/usr/bin/env bash
# Runs every fuzz target built in the given build folder for a short, bounded time.
set -euo pipefail
build="${1:-build/fuzz}"
for target in "$build"/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  echo "fuzz: $name"
  "$target" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 "$corpus" >/dev/null 2>"$build/$name.log" ||
    { tail -50 "$build/$name.log"; exit 1; }
done
