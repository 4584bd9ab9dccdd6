#!/usr/bin/env bash
# Builds and runs every test: C++ unit, screen and protocol tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the local game server's tests,
# a short fuzzing run, and a Release build of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQIROVA_SANITIZE=ON -DQIROVA_TESTS=ON >/dev/null
cmake --build build/test -j "$JOBS"
(cd build/test && ctest --output-on-failure -j "$JOBS" --timeout 600)

if [ -f devserver/package.json ]; then
  (cd devserver && npm test --silent)
fi

# Fuzzing is part of the tests: a missing clang or libFuzzer, or a target that does not build,
# fails the run instead of skipping it.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "test.sh: clang++ is missing, so the fuzz targets cannot be built; run ./scripts/install-deps.sh" >&2
  exit 1
fi
CXX=clang++ CC=clang cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIROVA_TESTS=OFF \
  -DQIROVA_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$JOBS"
./scripts/fuzz-short.sh build/fuzz

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF -DQIROVA_BENCH=ON >/dev/null
cmake --build build/bench -j "$JOBS"
echo "test.sh: all tests passed"
