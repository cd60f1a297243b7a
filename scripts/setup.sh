#!/usr/bin/env bash
# Installs what building, testing and running need, on a fresh Debian machine as root.
# Packages already there are not asked for again.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  qt6-base-dev qt6-multimedia-dev libx11-dev libxtst-dev libxi-dev xvfb xauth xdg-utils
  ffmpeg fonts-wqy-microhei locales tzdata fp-utils xchm libfaketime faketime jq libpulse-dev pulseaudio
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 nsis
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! command -v npm >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends nodejs npm
fi
top=$(cd "$(dirname "$0")/.." && pwd)
while IFS= read -r lock; do
  (cd "$(dirname "$lock")" && npm ci --no-audit --no-fund --loglevel=error)
done < <(find "$top/outside" "$top/packaging" -name package-lock.json -not -path '*/node_modules/*')
