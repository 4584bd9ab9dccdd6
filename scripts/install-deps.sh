#!/usr/bin/env bash
# Installs what the build, the tests and the run script need on Debian.
# Packages already present are skipped, so a second run does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config ninja-build clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libboost-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth nodejs mosquitto libmosquitto-dev chromium
  clang libclang-rt-dev libqrencode-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm ships inside the nodesource nodejs package on some machines
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The fuzz targets: clang alone links no libFuzzer; it comes with the compiler-rt libraries
# (libclang-rt-dev, for the default clang). Build and run a trivial target to be sure.
fuzzcheck="$(mktemp -d)"
trap 'rm -rf "$fuzzcheck"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$fuzzcheck/t.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$fuzzcheck/t.cpp" -o "$fuzzcheck/t" 2>"$fuzzcheck/log" ||
  ! "$fuzzcheck/t" -runs=1 >>"$fuzzcheck/log" 2>&1; then
  cat "$fuzzcheck/log" >&2
  echo "install-deps: clang cannot build and run a libFuzzer target" >&2
  exit 1
fi

# Node packages of the local game server, of the protocol test server and of the browser driver
# of the sign-in test (which uses the Debian chromium, so puppeteer fetches no browser).
export PUPPETEER_SKIP_DOWNLOAD=1
for dir in devserver tests/sioserver tests/identity/browser; do
  if [ -f "$dir/package-lock.json" ]; then
    stamp="$dir/node_modules/.qirova-lock"
    if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
      cp "$dir/package-lock.json" "$stamp"
    fi
  fi
done
