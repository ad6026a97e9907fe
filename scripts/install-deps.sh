#!/usr/bin/env bash
# Installs the Debian packages the build needs. Quiet when everything is present.
# When another package install holds apt's locks, waits for them up to
# QUARN_APT_LOCK_WAIT seconds (default 600) before giving up.
# --fuzz adds what scripts/fuzz.sh needs: clang and its libFuzzer runtime.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-mixer-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libopenjp2-7-dev libpugixml-dev libexpat1-dev
  libvorbis-dev libfreetype-dev fonts-dejavu-core libcairo2-dev
  clang-format-14 libboost-dev libboost-serialization-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # xdg-utils types files with `file` where no desktop environment is named.
  xdg-utils file
  # The tests' own display, where a window is what they try.
  xvfb
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

lock_wait=${QUARN_APT_LOCK_WAIT:-600}
if ! [[ $lock_wait =~ ^[0-9]+$ ]]; then
  echo "install-deps: QUARN_APT_LOCK_WAIT must be a number of seconds, not '$lock_wait'" >&2
  exit 2
fi
deadline=$((SECONDS + lock_wait))

# apt-get with its arguments, waiting for apt's locks until the deadline: apt waits
# for the dpkg lock itself (DPkg::Lock::Timeout); a lock it does not wait for (the
# package lists' on some versions) is tried again every few seconds.
apt_get() {
  local errors said_waiting=""
  errors=$(mktemp)
  while :; do
    local left=$((deadline - SECONDS))
    ((left < 0)) && left=0
    # env rather than a prefix: sudo clears the environment it is handed.
    if $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$errors"; then
      rm -f "$errors"
      return 0
    fi
    # A lock held by another install is worth waiting for; a lock we may not take is not.
    if ! grep -qiE "could not get lock|unable to (acquire|lock)" "$errors" \
      || grep -qiE "permission denied|are you root" "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    if ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      echo "install-deps: gave up after ${lock_wait}s waiting for apt's lock, held by another package" \
        "install; run this again when it has finished (QUARN_APT_LOCK_WAIT sets the wait)" >&2
      return 3
    fi
    if [ -z "$said_waiting" ]; then
      echo "install-deps: another package install holds apt's lock; waiting up to ${lock_wait}s" >&2
      said_waiting=1
    fi
    sleep 5
  done
}

echo "Installing missing packages: ${missing[*]}"
status=0
apt_get update -qq || status=$?
if [ $status -eq 3 ]; then exit 1; fi
if [ $status -ne 0 ]; then echo "apt-get update failed; trying the install with the current lists"; fi
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
