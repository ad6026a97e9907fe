#!/usr/bin/env bash
# Installs the Debian packages the build needs. Quiet when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-mixer-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libopenjp2-7-dev libpugixml-dev
  libvorbis-dev libfreetype-dev fonts-dejavu-core libcairo2-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -qq || echo "apt-get update failed; trying the install with the current lists"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
