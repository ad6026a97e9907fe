#!/usr/bin/env bash
# Runs scripts/install-desktop-entry.sh with a home of its own: with a stand-in
# for xdg-mime the entry lands in the applications folder, its command the
# program's path where every opener can run it as it stands and otherwise a
# link to it in the data folder, and becomes the opener of velmora: addresses;
# with the real xdg-utils and no desktop named, a velmora: address opened
# through xdg-open reaches the installed program, wherever it lies.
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

link=$work/home/.local/share/velmora/velmora
# The program's folder, and whether the entry's command is the program's path
# or the link to it.
while IFS='|' read -r folder way; do
  program="$work/$folder/velmora"
  mkdir -p "$work/$folder"
  touch "$program"
  chmod +x "$program"
  rm -f "$entry" "$work/calls" "$link"
  if ! HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls bash "$script" "$program"; then
    echo "FAIL: for $program the script failed" >&2
    failed=1
  fi
  expected="Exec=$program %u"
  if [ "$way" = link ]; then
    expected="Exec=$link %u"
    if [ "$(readlink "$link")" != "$program" ]; then
      echo "FAIL: for $program the link leads to $(readlink "$link")" >&2
      failed=1
    fi
  elif [ -e "$link" ] || [ -L "$link" ]; then
    echo "FAIL: for $program a link was made" >&2
    failed=1
  fi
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
my games/build|link
tab	folder|link
it's|link
x(1)|link
a;b&c|link
back~up|link
my$games|link
my"games|link
my`games|link
my\games|link
my%games|link
b-c_d.e+f@g=h,i:j|plain
CASES

# A path as the caller wrote it, from the folder it ran the script in: one that
# names the program gives its absolute path; one that names no file, or a file
# that cannot run, installs nothing and says why.
mkdir -p "$work/run/bin" "$work/run/other"
touch "$work/run/bin/velmora" "$work/run/bin/velmora.txt"
chmod +x "$work/run/bin/velmora"
while IFS='|' read -r from argument expected why; do
  rm -f "$entry"
  (cd "$work/run/$from" && HOME=$work/home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls \
    bash "$script" "$argument") 2>"$work/said"
  status=$?
  if [ -n "$expected" ]; then
    if [ $status -ne 0 ] || ! grep -qxF "Exec=$work/run/$expected %u" "$entry" 2>/dev/null; then
      echo "FAIL: $argument from $from ended with $status, entry: $(grep Exec= "$entry" 2>/dev/null)" >&2
      failed=1
    fi
  elif [ $status -eq 0 ] || [ -e "$entry" ] || ! grep -q "not installed: .*$why" "$work/said"; then
    echo "FAIL: $argument from $from ended with $status and said: $(cat "$work/said")" >&2
    failed=1
  fi
done <<'CASES'
bin|./velmora|bin/velmora|
bin|velmora|bin/velmora|
other|../bin/velmora|bin/velmora|
bin|./missing||no program
other|velmora||no program
other|../bin||no program
bin|velmora.txt||not executable
other|../bin/velmora.txt||not executable
CASES

# Where the data folder cannot hold a link every opener runs either, nothing is
# installed and the script says so and fails.
spaced_home="$work/my home"
mkdir -p "$spaced_home" "$work/my games"
touch "$work/my games/velmora"
chmod +x "$work/my games/velmora"
if HOME=$spaced_home XDG_DATA_HOME= PATH="$work/bin:$PATH" FAKE_CALLS=$work/calls \
  bash "$script" "$work/my games/velmora" 2>"$work/said"; then
  echo "FAIL: the script ended well with no entry any opener can run" >&2
  failed=1
fi
if ! grep -q "not installed" "$work/said"; then
  echo "FAIL: the script did not say why: $(cat "$work/said")" >&2
  failed=1
fi
if [ -e "$spaced_home/.local/share/applications/velmora.desktop" ]; then
  echo "FAIL: an entry was written under $spaced_home" >&2
  failed=1
fi

# The real opener, as a desktop with no recognised environment runs it: the
# entry installed with the real xdg-mime, then an address opened with xdg-open,
# which runs the entry's command itself. The program stands in for the game and
# writes down what it was given.
if ! command -v xdg-open >/dev/null || ! command -v xdg-mime >/dev/null; then
  echo "xdg-utils are missing: the address was not opened" >&2
  exit 1
fi
real=$work/real
address='velmora://open/level?n=3'
clean_env=(env -i "PATH=$PATH" "HOME=$real/home" "DISPLAY=:velmora-test")
for folder in build "my games/build"; do
  rm -rf "$real"
  mkdir -p "$real/home" "$real/$folder"
  cat >"$real/$folder/velmora" <<GAME
#!/bin/sh
printf '%s\n' "\$@" >"$real/opened"
GAME
  chmod +x "$real/$folder/velmora"
  "${clean_env[@]}" bash "$script" "$real/$folder/velmora"
  "${clean_env[@]}" xdg-open "$address" >"$real/said" 2>&1
  status=$?
  if [ $status -ne 0 ] || [ "$(cat "$real/opened" 2>/dev/null)" != "$address" ]; then
    echo "FAIL: from $real/$folder xdg-open ended with $status and the program was given: $(cat "$real/opened" 2>/dev/null)" >&2
    cat "$real/said" "$real/home/.local/share/applications/velmora.desktop" >&2
    failed=1
  fi
done
exit $failed
