#!/usr/bin/env bash
# Installs the desktop entry of this build of the game into the user's
# applications folder and makes it the opener of velmora: addresses, so a link
# to the game opens it (or hands the address to the copy already running).
# Usage: install-desktop-entry.sh PATH/TO/velmora
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "$1")
# The entry's command line quotes the path; characters that need more than
# quoting are not worth the risk of a mangled command.
if [[ $program =~ [\"\`\$\\%] ]] || [[ $program == *$'\n'* ]]; then
  echo "install-desktop-entry: not installed: the path $program holds a character a desktop entry cannot quote" >&2
  exit 0
fi
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
entry=$apps/velmora.desktop
while IFS= read -r line; do
  if [[ $line == "Exec=velmora "* ]]; then
    line="Exec=\"$program\" ${line#Exec=velmora }"
  fi
  printf '%s\n' "$line"
done <platform/desktop/velmora.desktop >"$entry.tmp"
mv "$entry.tmp" "$entry"

if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default velmora.desktop x-scheme-handler/velmora ||
    echo "install-desktop-entry: xdg-mime could not make Velmora the opener of velmora: addresses" >&2
else
  echo "install-desktop-entry: xdg-mime is missing; velmora: addresses open nothing" >&2
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$apps" >/dev/null 2>&1 || true
fi
