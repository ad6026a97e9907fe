#!/usr/bin/env bash
# Runs scripts/install-desktop-entry.sh with a home of its own and a stand-in for
# xdg-mime: the entry lands in the applications folder with the program's path
# quoted, and becomes the opener of velmora: addresses.
# Usage: install_desktop_entry_test.sh PATH/TO/install-desktop-entry.sh
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/my games/build"
cat >"$work/bin/xdg-mime" <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_CALLS"
FAKE
chmod +x "$work/bin/xdg-mime"
program="$work/my games/build/velmora"
touch "$program"
failed=0

HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls bash "$script" "$program"
entry=$work/home/.local/share/applications/velmora.desktop
if ! grep -qx "Exec=\"$program\" %u" "$entry"; then
  echo "FAIL: the entry's command is not the quoted program:" >&2
  cat "$entry" >&2
  failed=1
fi
if ! grep -qx "MimeType=x-scheme-handler/velmora;" "$entry"; then
  echo "FAIL: the entry does not open velmora: addresses" >&2
  failed=1
fi
if [ "$(cat "$work/calls")" != "default velmora.desktop x-scheme-handler/velmora" ]; then
  echo "FAIL: xdg-mime was asked: $(cat "$work/calls")" >&2
  failed=1
fi

# A path the entry could not quote safely installs nothing.
odd="$work/my\$games"
mkdir -p "$odd"
touch "$odd/velmora"
rm -f "$entry"
HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls bash "$script" "$odd/velmora" 2>/dev/null
if [ -e "$entry" ]; then
  echo "FAIL: an entry was written for $odd/velmora" >&2
  failed=1
fi
exit $failed
