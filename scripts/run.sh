#!/usr/bin/env bash
# Builds the app and runs it. When the local game server exists it is started
# on loopback with the local settings and stopped when the app exits. The MQTT
# broker for push and the roll relay (Debian's mosquitto) is started the same way on the settings'
# broker port, unless a broker already answers there.
# Extra arguments go to the app, e.g. ./scripts/run.sh --server 0
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
SETTINGS="${QIROVA_SETTINGS:-config/local.json}"
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIROVA_TESTS=OFF >/dev/null
cmake --build build/app -j "$JOBS" --target qirova

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Whether an MQTT broker at 127.0.0.1:$1 accepts a connection (CONNECT answered by CONNACK 0).
mqtt_answers() {
  node -e '
    const sock = require("node:net").connect(Number(process.argv[1]), "127.0.0.1");
    const give = (ok) => { sock.destroy(); process.exit(ok ? 0 : 1); };
    setTimeout(() => give(false), 2000);
    sock.on("error", () => give(false));
    sock.on("connect", () => sock.write(Buffer.from([0x10, 20, 0, 4, 77, 81, 84, 84, 4, 2, 0, 10,
      0, 8, 113, 105, 114, 111, 118, 97, 45, 112])));   // MQTT 3.1.1, client id "qirova-p"
    sock.on("data", (d) => give(d[0] === 0x20 && d[3] === 0));
  ' "$1"
}

listens() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

broker_host="$(node -e "console.log(require('./$SETTINGS').broker?.host ?? '127.0.0.1')")"
broker_port="$(node -e "console.log(require('./$SETTINGS').broker?.port ?? 1883)")"
case "$broker_host" in
  127.0.0.1 | localhost)
    if mqtt_answers "$broker_port"; then
      echo "MQTT broker already running on 127.0.0.1:$broker_port; using it"
    elif listens "$broker_port"; then
      echo "run: port $broker_port is taken by something that is not an MQTT broker; push is off" >&2
    elif ! command -v mosquitto >/dev/null 2>&1 && [ ! -x /usr/sbin/mosquitto ]; then
      echo "run: mosquitto is not installed; push is off" >&2
    else
      mosquitto_bin="$(command -v mosquitto || echo /usr/sbin/mosquitto)"
      mkdir -p build
      printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest stderr\n' \
        "$broker_port" >build/mosquitto.conf
      "$mosquitto_bin" -c build/mosquitto.conf >build/mosquitto.log 2>&1 &
      pids+=($!)
      for _ in $(seq 50); do listens "$broker_port" && break; sleep 0.1; done
      if listens "$broker_port"; then
        echo "MQTT broker on 127.0.0.1:$broker_port (log: build/mosquitto.log)"
      else
        echo "run: mosquitto did not start (see build/mosquitto.log); push is off" >&2
      fi
    fi
    ;;
  *) echo "MQTT broker at $broker_host:$broker_port (not started here)" ;;
esac

if [ -f devserver/main.js ]; then
  port="$(node -e "console.log(require('./$SETTINGS').devserver?.port ?? 3000)")"
  node devserver/main.js --settings "$SETTINGS" --port "$port" >build/devserver.log 2>&1 &
  pids+=($!)
  # the app fetches its remote configuration once at start: let the server come up first
  for _ in $(seq 100); do listens "$port" && break; sleep 0.1; done
  echo "local game server on 127.0.0.1:$port (log: build/devserver.log)"
  # the one-time passwords a phone would receive by text message
  tail -n +1 -F --pid=$$ build/devserver.log 2>/dev/null | grep --line-buffered -o "OTP for .*" &
fi

./build/app/app/qirova --settings "$SETTINGS" "$@"
