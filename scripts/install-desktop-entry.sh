#!/usr/bin/env bash
# Installs the desktop entry of this build of the game into the user's
# applications folder and makes it the opener of velmora: addresses, so a link
# to the game opens it (or hands the address to the copy already running).
# Usage: install-desktop-entry.sh PATH/TO/velmora
set -euo pipefail
cd "$(dirname "$0")/.."

program=$(realpath "$1")
# Characters that need more than quoting in the entry's command line are not
# worth the risk of a mangled command.
if [[ $program =~ [\"\`\$\\%] ]] || [[ $program == *$'\n'* ]]; then
  echo "install-desktop-entry: not installed: the path $program holds a character a desktop entry cannot quote" >&2
  exit 0
fi
# The path is quoted only where it holds a character the desktop-entry format
# reserves: some openers (xdg-open with no desktop named) run the first word
# as it stands, quotes and all.
reserved="[[:space:]'><~|&;*?#()]"
command=$program
if [[ $program =~ $reserved ]]; then
  command="\"$program\""
fi
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
entry=$apps/velmora.desktop
while IFS= read -r line; do
  if [[ $line == "Exec=velmora "* ]]; then
    line="Exec=$command ${line#Exec=velmora }"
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
