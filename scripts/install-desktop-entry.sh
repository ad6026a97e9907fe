#!/usr/bin/env bash
# Installs the desktop entry of this build of the game into the user's
# applications folder and makes it the opener of velmora: addresses, so a link
# to the game opens it (or hands the address to the copy already running).
# Usage: install-desktop-entry.sh PATH/TO/velmora
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: install-desktop-entry.sh PATH/TO/velmora" >&2
  exit 2
fi
# A relative path is the caller's, from where it was started.
if [[ ! -f $1 ]]; then
  echo "install-desktop-entry: not installed: there is no program at $1" >&2
  exit 1
fi
# An entry for a file that cannot run would open nothing.
if [[ ! -x $1 ]]; then
  echo "install-desktop-entry: not installed: $1 is not executable" >&2
  exit 1
fi
program=$(realpath "$1")
cd "$(dirname "$0")/.."
data=${XDG_DATA_HOME:-$HOME/.local/share}
apps=$data/applications
# Some openers (xdg-open with no desktop named) take the entry's command up to
# its first blank and run it as it stands, quotes and all: only a path free of
# blanks and of every character the desktop-entry format reserves or escapes
# runs everywhere. Another path is reached through a link in the data folder.
reserved='[][[:space:][:cntrl:]"`$\%'"'"'><~|&;*?#()]'
plain() {
  [[ ! $1 =~ $reserved ]]
}
command=$program
if ! plain "$program"; then
  command=$data/velmora/velmora
  if ! plain "$command"; then
    echo "install-desktop-entry: not installed: neither the program's path $program nor the data folder $data can stand in a desktop entry's command as every opener reads it" >&2
    exit 1
  fi
  mkdir -p "$data/velmora"
  ln -sfn "$program" "$command"
fi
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
