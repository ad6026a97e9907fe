#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, sudo, id
# and sleep, so every package counts as missing and apt-get answers as each case says.
# Usage: install_deps_test.sh PATH/TO/install-deps.sh
set -uo pipefail

script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fakes=$work/bin
mkdir -p "$fakes"

cat >"$fakes/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$fakes/id" <<'EOF'
#!/bin/sh
echo 1000
EOF
cat >"$fakes/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
cat >"$fakes/sleep" <<'EOF'
#!/bin/sh
exit 0
EOF
# Records each call; the first FAKE_FAILS calls of FAKE_COMMAND ("always": every
# call) fail with FAKE_ERROR on standard error, as apt-get does.
cat >"$fakes/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$FAKE_STATE/calls"
command=""
for argument in "$@"; do
  case $argument in update | install) command=$argument ;; esac
done
if [ "$command" = "$FAKE_COMMAND" ]; then
  failed=$(cat "$FAKE_STATE/failed" 2>/dev/null || echo 0)
  if [ "$FAKE_FAILS" = always ] || [ "$failed" -lt "$FAKE_FAILS" ]; then
    echo $((failed + 1)) >"$FAKE_STATE/failed"
    echo "$FAKE_ERROR" >&2
    exit 100
  fi
fi
exit 0
EOF
chmod +x "$fakes"/*

held_lock="E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
lists_lock="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
not_root="E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)
E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?"
unknown_package="E: Unable to locate package libsdl2-dev"

failures=0
# case NAME COMMAND FAILS ERROR WAIT EXPECTED_STATUS EXPECTED_INSTALL_CALLS OUTPUT_PATTERN
case_() {
  local name=$1 command=$2 fails=$3 error=$4 wait=$5 status=$6 installs=$7 pattern=$8
  local state=$work/$name
  mkdir -p "$state"
  local output
  output=$(FAKE_STATE=$state FAKE_COMMAND=$command FAKE_FAILS=$fails FAKE_ERROR=$error \
    QUARN_APT_LOCK_WAIT=$wait PATH="$fakes:$PATH" bash "$script" 2>&1)
  local got=$?
  local calls
  calls=$(grep -cw install "$state/calls" 2>/dev/null)
  local problems=()
  [ "$got" -eq "$status" ] || problems+=("exit status $got, expected $status")
  [ "$calls" -eq "$installs" ] || problems+=("$calls install calls, expected $installs")
  grep -qE -- "$pattern" <<<"$output" || problems+=("no output matching '$pattern'")
  grep -q -- "-o DPkg::Lock::Timeout=" "$state/calls" || problems+=("apt-get was not told to wait for the lock")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  | /' <<<"$output"
  fi
}

case_ lock-freed-after-two-tries install 2 "$held_lock" 600 0 3 "waiting up to 600s"
case_ lists-lock-on-update update 1 "$lists_lock" 600 0 1 "waiting up to 600s"
case_ lock-never-freed install always "$held_lock" 0 1 1 "gave up after 0s waiting for apt's lock"
case_ lists-lock-never-freed update always "$lists_lock" 0 1 0 "gave up after 0s waiting for apt's lock"
case_ not-root install always "$not_root" 600 1 1 "are you root"
case_ other-failure install always "$unknown_package" 600 1 1 "Unable to locate package"
case_ free-lock none 0 "" 600 0 1 "Installing missing packages"

[ $failures -eq 0 ]
