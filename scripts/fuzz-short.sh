#!/usr/bin/env bash
# Runs every fuzz target of the given build folder for a short, bounded time. The build lists its
# targets in fuzz-targets.txt; one that is listed but was not built fails the run, as does a crash,
# a leak or an input that takes longer than FUZZ_TIMEOUT seconds (a hang).
# A target's seeds are fuzz/<folder>/seeds/<target>/, its dictionary fuzz/<folder>/<target>.dict.
set -euo pipefail
if [ -n "${1:-}" ] && [ -d "$1" ]; then build="$(cd "$1" && pwd)"; else build="${1:-build/fuzz}"; fi
cd "$(dirname "$0")/.."
list="$build/fuzz-targets.txt"
if [ ! -s "$list" ]; then
  echo "fuzz: no fuzz targets listed in $list; configure with clang and -DQIROVA_FUZZ=ON" >&2
  exit 1
fi
while IFS= read -r target; do
  [ -n "$target" ] || continue
  name="$(basename "$target")"
  if [ ! -x "$target" ]; then
    echo "fuzz: $name was not built ($target)" >&2
    exit 1
  fi
  folder="fuzz/$(basename "$(dirname "$target")")"
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  args=(-max_total_time="${FUZZ_SECONDS:-20}" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048
        -artifact_prefix="$build/$name-")
  [ -f "$folder/$name.dict" ] && args+=(-dict="$folder/$name.dict")
  seeds=()
  [ -d "$folder/seeds/$name" ] && seeds+=("$folder/seeds/$name")
  echo "fuzz: $name"
  "$target" "${args[@]}" "$corpus" "${seeds[@]}" >/dev/null 2>"$build/$name.log" ||
    { tail -50 "$build/$name.log"; exit 1; }
done <"$list"
