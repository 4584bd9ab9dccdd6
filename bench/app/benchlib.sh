# Shell pieces shared by the benchmark scripts that run the Release app against the local game
# server. Sourced from the repository root.

# Builds the Release app into the given folder unless it is there already.
ensure_release_app() {  # build-folder jobs
  if [ ! -x "$1/app/qirova" ]; then
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DQIROVA_TESTS=OFF >/dev/null
    cmake --build "$1" -j"$2" --target qirova >/dev/null
  fi
}

# Starts the local game server in the background (its pid in server_pid) and waits until it
# listens; prints its log and exits when it does not come up within ten seconds.
start_game_server() {  # settings-file port log-file
  node devserver/main.js --settings "$1" --port "$2" >"$3" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null && break; sleep 0.1; done
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null; then
    echo "the game server did not start:" >&2
    cat "$3" >&2
    exit 1
  fi
}

stop_game_server() {
  if [ -n "${server_pid:-}" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
