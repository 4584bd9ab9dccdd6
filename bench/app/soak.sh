#!/usr/bin/env bash
# Soak: one Release app, signed in once, plays online matches with the computer back to back
# against the local game server for a fixed time, headless, with --autoplay playing its seat and
# a drive file that goes from each result back home and into the next match (repeat ... end).
# Meanwhile the app's resident memory is sampled from /proc, and the server's ledger audit is
# read after every few matches. At the end it prints a summary and fails (exit 1) when a target
# is missed:
#   - peak resident memory after the first match within 5 % of the value right after it (both
#     the sampled VmRSS and the kernel's high-water mark VmHWM);
#   - no request left unanswered: no answer timed out or came late, none was lost with a dropped
#     connection, and the app closed with nothing still waiting (its socket names what is left);
#   - the server's ledger audit empty every time it is read;
#   - the drive ran to its end (exit 0) and every match finished with the player seated to the end.
# Usage: bench/app/soak.sh [build-folder]
#   build-folder: default build/bench-app, built if missing
#   SOAK_SECONDS (default 3600) how long new matches are started; the last one is played out
#   TIMER_SCALE (default 20) speeds up the server's timers; SAMPLE_SECONDS (default 5) between
#   memory samples; AUDIT_EVERY (default 5) matches between audits; GROWTH_PERCENT (default 5);
#   KEEP=1 keeps the run folder (logs, samples.csv, the server's state).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=bench/app/benchlib.sh
. bench/app/benchlib.sh
# the whole script is read before it runs, so editing it during an hour's run cannot change that run
main() {
build="${1:-build/bench-app}"
soak="${SOAK_SECONDS:-3600}"
scale="${TIMER_SCALE:-20}"
every="${SAMPLE_SECONDS:-5}"
audit_every="${AUDIT_EVERY:-5}"
growth="${GROWTH_PERCENT:-5}"
ensure_release_app "$build" 4
app="$build/app/qirova"
work="$(mktemp -d)"
server_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  stop_game_server
  if [ "${KEEP:-0}" = 1 ]; then echo "run folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

port=$(node -e 'require("./bench/app/benchlib.js").freePort().then((p) => console.log(p))')
# the local settings pointed at this server, every log line kept; and the sign-up steps
node -e '
  const b = require("./bench/app/benchlib.js");
  const [port, scale, dir, phone] = process.argv.slice(1);
  const s = b.localSettings(Number(port), { timerScale: Number(scale), stateFile: `${dir}/server-state.json` });
  require("fs").writeFileSync(`${dir}/settings.json`, JSON.stringify(s, null, 2));
  require("fs").writeFileSync(`${dir}/signup.drive`, b.signUpSteps(phone, "Asha Rao", "asha@example.com").join("\n") + "\n");
' "$port" "$scale" "$work" "98766$(printf '%05d' $((RANDOM % 100000)))"
token=$(node -e 'console.log(require(process.argv[1]).devserver.controlToken)' "$work/settings.json")
control() { curl -sf -H "Authorization: Bearer $token" "http://127.0.0.1:$port/control/$1"; }

start_game_server "$work/settings.json" "$port" "$work/devserver.log"

# Signed up once; then rounds of: home, a match with the computer, its result list (which goes
# home by itself), for as long as the soak lasts.
{
  cat "$work/signup.drive"
  cat <<EOF
tap Ok
wait 1
repeat $soak
wait-for WithComputer/Face 120
wait 1
tap WithComputer/Face
wait-for Start 30
wait 1
tap Start
wait-for ResultList 1800
wait-for WithComputer/Face 120
end
wait 5
quit
EOF
} >"$work/soak.drive"

"$app" --settings "$work/settings.json" --data-dir "$work/data" --headless --drive "$work/soak.drive" \
  --autoplay >"$work/app.log" 2>&1 &
app_pid=$!
started=$(date +%s)

kb() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$app_pid/status" 2>/dev/null; }
# finished matches of the app's player, from the server's log: "match B... finished [ '1:Asha Rao:0', ... ]"
finished() { grep -c "match B[0-9a-f]* finished" "$work/devserver.log" || true; }

echo "seconds,vmrss_kb,vmhwm_kb,matches" >"$work/samples.csv"
base_rss="" base_hwm="" peak_rss=0 audits=0 audit_problems=0 audited_at=0 matches=0
while kill -0 "$app_pid" 2>/dev/null; do
  rss=$(kb VmRSS)
  hwm=$(kb VmHWM)
  [ -n "$rss" ] || break
  matches=$(finished)
  now=$(($(date +%s) - started))
  echo "$now,$rss,$hwm,$matches" >>"$work/samples.csv"
  # the first sample once the server has recorded the first match's result
  if [ -z "$base_rss" ] && [ "$matches" -ge 1 ]; then
    base_rss=$rss base_hwm=$hwm
    echo "after the first match ($now s): VmRSS $((rss / 1024)) MB, VmHWM $((hwm / 1024)) MB"
  elif [ -n "$base_rss" ] && [ "$rss" -gt "$peak_rss" ]; then
    peak_rss=$rss
  fi
  if [ "$matches" -ge $((audited_at + audit_every)) ]; then
    audited_at=$matches
    problems=$(control audit | node -e 'let s="";process.stdin.on("data",(d)=>s+=d).on("end",()=>console.log(JSON.parse(s).problems.length))')
    audits=$((audits + 1))
    audit_problems=$((audit_problems + problems))
    echo "$now s: $matches matches, VmRSS $((rss / 1024)) MB, audit: $problems problems"
  fi
  sleep "$every"
done
set +e
wait "$app_pid"
code=$?
set -e
app_pid=""
seconds=$(($(date +%s) - started))
final_audit=$(control audit)
audits=$((audits + 1))
final_problems=$(echo "$final_audit" | node -e 'let s="";process.stdin.on("data",(d)=>s+=d).on("end",()=>console.log(JSON.parse(s).problems.length))')
audit_problems=$((audit_problems + final_problems))
sleep 2 # the server writes its state a moment after a change

# the player's games as the server recorded them
results=$(node -e '
  const fs = require("fs");
  const data = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
  const games = data.games || [];
  const ranks = {};
  let left = 0;
  for (const g of games) {
    ranks[g.rank] = (ranks[g.rank] || 0) + 1;
    if (g.left) left++;
  }
  console.log(`${games.length} ${ranks[1] || 0} ${ranks[2] || 0} ${left}`);
' "$work/server-state.json")
read -r games won second left <<<"$results"

timeouts=$(grep -c "socket.io: no answer to" "$work/app.log" || true)
late=$(grep -c "socket.io: late answer to" "$work/app.log" || true)
lost=$(grep -c "socket.io: disconnected (" "$work/app.log" || true)
sum() { sed -n "s/.*socket.io: $1.*/\\1/p" "$work/app.log" | awk '{n += $1} END {print n + 0}'; }
on_wire=$(sum '\([0-9]*\) requests on the wire will not be answered')
unanswered=$(sum 'closing with \([0-9]*\) requests unanswered')
closes=$(grep -c "socket.io: closing with" "$work/app.log" || true)
rounds=$(sed -n 's/.*drive: line [0-9]*: round \([0-9]*\).*/\1/p' "$work/app.log" | tail -1)
rounds=${rounds:-1}
end_hwm=$(sed -n 's/.*peak memory \([0-9]*\) MB.*/\1/p' "$work/app.log" | tail -1)

failed=0
miss() {
  echo "MISSED: $*"
  failed=1
}
echo "soak: $seconds s, timer scale $scale, $rounds rounds driven, $games matches finished on the server" \
  "($won won, $second second, $left left)"
if [ -n "$base_rss" ]; then
  [ "$peak_rss" -gt 0 ] || peak_rss=$base_rss
  pct=$(awk -v p="$peak_rss" -v b="$base_rss" 'BEGIN {printf "%.1f", (p - b) * 100 / b}')
  last_hwm=$(tail -1 "$work/samples.csv" | cut -d, -f3)
  hwm_pct=$(awk -v p="$last_hwm" -v b="$base_hwm" 'BEGIN {printf "%.1f", (p - b) * 100 / b}')
  echo "memory: VmRSS after the first match $((base_rss / 1024)) MB ($base_rss kB), peak after it" \
    "$((peak_rss / 1024)) MB ($peak_rss kB), $pct % over; VmHWM $((base_hwm / 1024)) -> $((last_hwm / 1024)) MB" \
    "($hwm_pct %); the app's own peak at exit ${end_hwm:-?} MB"
  awk -v p="$pct" -v g="$growth" 'BEGIN {exit !(p <= g)}' || miss "peak VmRSS $pct % over the first match's (at most $growth %)"
  awk -v p="$hwm_pct" -v g="$growth" 'BEGIN {exit !(p <= g)}' || miss "VmHWM grew $hwm_pct % (at most $growth %)"
else
  miss "the first match never finished"
fi
echo "requests: $timeouts timed out, $late answered late, $unanswered unanswered when the app closed," \
  "$on_wire lost with $lost disconnections"
[ "$timeouts" = 0 ] && [ "$late" = 0 ] && [ "$unanswered" = 0 ] && [ "$on_wire" = 0 ] ||
  miss "a request was left unanswered: $(grep -E 'socket.io: (no answer|late answer|closing with|[0-9]+ requests on)' "$work/app.log" | head -5)"
echo "ledger audit: read $audits times, $audit_problems problems"
[ "$closes" -gt 0 ] || miss "the app's socket never reported closing"
[ "$audit_problems" = 0 ] || miss "the ledger audit: $final_audit"
[ "$code" = 0 ] || miss "the app ended with $code: $(grep 'drive:' "$work/app.log" | tail -3)"
[ "$games" = "$rounds" ] || miss "$rounds rounds driven but $games matches recorded"
[ "$left" = 0 ] || miss "the player left $left matches"
if [ "$failed" != 0 ]; then
  KEEP=1
  exit 1
fi
echo "soak passed"
}
main "$@"
