#!/usr/bin/env bash
# Peak memory of the Release app through an online match: starts the local game server on a free
# loopback port (temporary settings: a fixed one-time password, timers sped up), then runs the app
# headless with a drive file that signs a new player up and starts a match with the computer, and
# --autoplay playing the signed-in seat until the result list shows. Reports the app's own
# "peak memory" line (printed at exit) for each run.
# Usage: bench/app/online_match_memory.sh [build-folder] [runs]
#   build-folder: default build/bench-app, built if missing; runs: default 3
#   TIMER_SCALE (default 10) speeds up the server's timers; KEEP=1 keeps the run folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=bench/app/benchlib.sh
. bench/app/benchlib.sh
build="${1:-build/bench-app}"
runs="${2:-3}"
scale="${TIMER_SCALE:-10}"
ensure_release_app "$build" "$(nproc)"
app="$build/app/qirova"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  stop_game_server
  if [ "${KEEP:-0}" = 1 ]; then echo "run folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

port=$(node -e 'const s=require("net").createServer();s.listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
# the local settings, pointed at this server; no push broker (nothing listens on port 1)
# shellcheck disable=SC2016  # JavaScript template strings, not shell expansions
node -e '
  const [file, port, scale, dir] = process.argv.slice(1);
  const s = require(require("path").resolve(file));
  const origin = `http://127.0.0.1:${port}`;
  for (const k of Object.keys(s.origins)) s.origins[k] = origin;
  for (const k of Object.keys(s.assetOrigins)) s.assetOrigins[k] = origin;
  for (const k of Object.keys(s.remoteConfig)) s.remoteConfig[k] = `${origin}/remote-config/${k === "Developer" ? "development" : k.toLowerCase()}`;
  s.storeLink = `${origin}/store/qirova`;
  s.identity.issuer = `${origin}/oidc`;
  s.broker = { host: "127.0.0.1", port: 1 };
  Object.assign(s.devserver, { port: Number(port), fixedOtp: "1234", seed: 7, timerScale: Number(scale),
                               stateFile: `${dir}/server-state.json` });
  require("fs").writeFileSync(`${dir}/settings.json`, JSON.stringify(s, null, 2));
' config/local.json "$port" "$scale" "$work"

start_game_server "$work/settings.json" "$port" "$work/devserver.log"

figures=()
for run in $(seq 1 "$runs"); do
  data="$work/data-$run"
  mkdir -p "$data"
  # a new number each run, so each run registers a new player
  phone="98765$(printf '%05d' $((RANDOM % 100000)))"
  cat >"$work/match-$run.drive" <<EOF
wait-for Continue 20
wait 2
tap PhoneNumber
type $phone
tap Continue
wait-for "Tell us about you" 20
tap Name
type Asha Rao
tap Email
type asha@example.com
tap Register
wait-for InputOTP 20
tap InputOTP
type 1234
tap Verify
wait-for PromoImageItem/Close 20
wait 2
tap PromoImageItem/Close
wait 2
tap PromoImageItem/Close
wait 2
tap Ok
wait 1
tap WithComputer/Face
wait 2
tap Start
wait-for ResultList 1800
wait 2
quit
EOF
  start=$(date +%s)
  set +e
  "$app" --settings "$work/settings.json" --data-dir "$data" --headless --drive "$work/match-$run.drive" \
    --autoplay >"$work/app-$run.log" 2>&1
  code=$?
  set -e
  seconds=$(($(date +%s) - start))
  mb=$(sed -n 's/.*peak memory \([0-9]*\) MB.*/\1/p' "$work/app-$run.log" | tail -1)
  if [ "$code" != 0 ] || [ -z "$mb" ]; then
    echo "run $run failed (exit $code):" >&2
    grep -E 'drive:|Error|error' "$work/app-$run.log" | tail -20 >&2
    exit 1
  fi
  echo "run $run: peak memory $mb MB (match to the result list, $seconds s)"
  figures+=("$mb")
done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "peak memory through an online match with the computer: $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1) MB over $runs runs (${figures[*]})"
