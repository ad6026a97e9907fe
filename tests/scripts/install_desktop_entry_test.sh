#!/usr/bin/env bash
# Runs scripts/install-desktop-entry.sh with a home of its own: with a stand-in
# for xdg-mime the entry lands in the applications folder, its command quoted
# only where the path needs it, and becomes the opener of velmora: addresses;
# with the real xdg-utils and no desktop named, a velmora: address opened
# through xdg-open reaches the installed program.
# Usage: install_desktop_entry_test.sh PATH/TO/install-desktop-entry.sh
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home"
cat >"$work/bin/xdg-mime" <<'FAKE'
#!/bin/sh
echo "$*" >>"$FAKE_CALLS"
FAKE
chmod +x "$work/bin/xdg-mime"
entry=$work/home/.local/share/applications/velmora.desktop
failed=0

# The program's folder, and whether the entry's command quotes its path.
while IFS='|' read -r folder quoting; do
  program="$work/$folder/velmora"
  mkdir -p "$work/$folder"
  touch "$program"
  rm -f "$entry" "$work/calls"
  HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls bash "$script" "$program"
  expected="Exec=$program %u"
  [ "$quoting" = quoted ] && expected="Exec=\"$program\" %u"
  if ! grep -qxF "$expected" "$entry"; then
    echo "FAIL: for $program the entry's command is not $expected:" >&2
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
done <<'CASES'
games/build|plain
my games/build|quoted
tab	folder|quoted
it's|quoted
x(1)|quoted
a;b&c|quoted
back~up|quoted
b-c_d.e+f@g=h,i:j|plain
CASES

# A path the entry could not quote safely installs nothing.
for odd in 'my$games' 'my"games' 'my`games' 'my\games' 'my%games'; do
  mkdir -p "$work/$odd"
  touch "$work/$odd/velmora"
  rm -f "$entry"
  HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls bash "$script" "$work/$odd/velmora" 2>/dev/null
  if [ -e "$entry" ]; then
    echo "FAIL: an entry was written for $work/$odd/velmora" >&2
    failed=1
  fi
done

# The real opener, as a desktop with no recognised environment runs it: the
# entry installed with the real xdg-mime, then an address opened with xdg-open,
# which runs the entry's command itself. The program stands in for the game and
# writes down what it was given.
if ! command -v xdg-open >/dev/null || ! command -v xdg-mime >/dev/null; then
  echo "xdg-utils are missing: the address was not opened" >&2
  exit 1
fi
real=$work/real
mkdir -p "$real/home" "$real/build"
cat >"$real/build/velmora" <<'GAME'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/opened"
GAME
chmod +x "$real/build/velmora"
address='velmora://open/level?n=3'
clean_env=(env -i "PATH=$PATH" "HOME=$real/home" "DISPLAY=:velmora-test")
"${clean_env[@]}" bash "$script" "$real/build/velmora"
"${clean_env[@]}" xdg-open "$address" >"$real/said" 2>&1
status=$?
if [ $status -ne 0 ] || [ "$(cat "$real/build/opened" 2>/dev/null)" != "$address" ]; then
  echo "FAIL: xdg-open ended with $status and the program was given: $(cat "$real/build/opened" 2>/dev/null)" >&2
  cat "$real/said" "$real/home/.local/share/applications/velmora.desktop" >&2
  failed=1
fi
exit $failed
