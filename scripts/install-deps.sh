#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Safe to run repeatedly: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-16 libclang-rt-16-dev ccache lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libfmt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-wqy-microhei
)
# The headless JDK builds the Java bridge's JNI backend and the project's Java
# classes, which the tests run; playing does not need it ("make test" and
# "make bench" ask for it with ZARN_DEPS_JDK=1).
if [ "${ZARN_DEPS_JDK:-0}" = 1 ]; then
  packages+=(openjdk-17-jdk-headless)
fi
# Heap profilers for memory work (where a run's peak goes: heaptrack's
# peak consumers, valgrind's massif over time); nothing else needs them.
if [ "${ZARN_DEPS_PROFILERS:-0}" = 1 ]; then
  packages+=(heaptrack valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
