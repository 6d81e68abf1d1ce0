#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, or the packages named as
# arguments instead. Safe to run repeatedly: on a machine that has everything it only checks.
# On a fresh machine the automatic updates often hold the package locks for minutes; this waits
# for them instead of failing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ $# -gt 0 ]]; then
  wanted=("$@")
else
  mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
fi
missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

lock_timeout=600
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock)

# The pid holding a lock on the file, from /proc/locks (dpkg and apt take fcntl locks, flock(1)
# takes flock locks; both are listed there by device and inode), or nothing when it is free.
lock_holder() {
  local file=$1 key
  [[ -e "$file" ]] || return 0
  key=$(stat -c '%Hd %Ld %i' "$file" | { read -r major minor inode; printf '%02x:%02x:%s' "$major" "$minor" "$inode"; })
  awk -v key="$key" '$0 !~ /->/ && $6 == key { print $5; exit }' /proc/locks
}

# Waits until no package manager holds a lock, saying what it waits for every half minute.
wait_for_package_locks() {
  local waited=0 file holder busy
  while :; do
    busy=""
    for file in "${locks[@]}"; do
      holder=$(lock_holder "$file")
      if [[ -n "$holder" ]]; then
        busy="$file"
        break
      fi
    done
    [[ -z "$busy" ]] && return 0
    if (( waited >= lock_timeout )); then
      echo "still locked after ${lock_timeout} s: $busy; trying anyway" >&2
      return 0
    fi
    if (( waited % 30 == 0 )); then
      echo "waiting for another package manager to finish: $busy is held by pid $holder" \
        "($(cat "/proc/$holder/comm" 2>/dev/null || echo gone))" >&2
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

# The wait above closes the usual case; the timeout covers a lock taken again between it and apt.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_timeout")
wait_for_package_locks
$sudo "${apt[@]}" update -qq
wait_for_package_locks
$sudo "${apt[@]}" install -y -qq "${missing[@]}"
