#!/usr/bin/env bash
# Renders every screen of the gallery (each opened offline with its sample data, as
# `qirova --list-screens` names them) and the local match into docs/screenshots/*.png,
# the pictures the README shows.
#   ./scripts/screenshots.sh            every screen
#   ./scripts/screenshots.sh home       only the names that contain "home"
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >/dev/null

JOBS="${JOBS:-$(nproc)}"
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIROVA_TESTS=OFF >/dev/null
cmake --build build/app -j "$JOBS" --target qirova >/dev/null

app=./build/app/app/qirova
out=docs/screenshots
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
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
