#!/usr/bin/env bash
# Renders every screen of the gallery (each opened offline with its sample data, as
# `qirova --list-screens` names them) and the local match into docs/screenshots/*.png,
# the pictures the README shows.
#   ./scripts/screenshots.sh            every screen
#   ./scripts/screenshots.sh home       only the names that contain "home"
#   ./scripts/screenshots.sh --check [filter]
#                                       renders them twice elsewhere and fails if any two differ
# Screenshot runs pin every random pick (dice, reel pictures) and run on virtual time, so the same
# command renders the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >/dev/null

JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIROVA_TESTS=OFF >/dev/null
cmake --build build/app -j "$JOBS" --target qirova >/dev/null

app=./build/app/app/qirova
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
out=docs/screenshots
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
if [ $check = 1 ]; then
  # two renderings of every shot, each run in its own data folder as in a normal run
  status=0
  for run in first second; do
    mkdir -p "$data/$run"
    OUT_DIR="$data/$run" "$0" "${1:-}" >/dev/null || status=1
  done
  for picture in "$data/first"/*.png; do
    if ! cmp -s "$picture" "$data/second/$(basename "$picture")"; then
      echo "differs between two runs: $(basename "$picture")" >&2
      status=1
    fi
  done
  [ $status = 0 ] && echo "screenshots.sh: $(ls "$data/first" | wc -l) pictures, each the same in both runs"
  exit $status
fi
out="${OUT_DIR:-$out}"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

shoot() {  # file, then the app's flags
  local file="$1"
  shift
  if "$app" --settings config/local.json --data-dir "$data" --headless "$@" --screenshot "$out/$file" \
    >"$data/log" 2>&1; then
    echo "$out/$file"
  else
    echo "failed: $file ($*)" >&2
    tail -5 "$data/log" >&2
    return 1
  fi
}

filter="${1:-}"
status=0
while read -r name; do
  [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
  shoot "$(echo "$name" | tr '/' '_').png" --screen "$name" || status=1
done < <("$app" --list-screens)
# a match under way, a few turns in
if [ -z "$filter" ] || [[ "match" == *"$filter"* ]]; then
  shoot "match_four-players-playing.png" --local-match 4 --autoplay --after 25 || status=1
fi
exit $status
