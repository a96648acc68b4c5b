#!/usr/bin/env bash
# A fresh Debian machine for trying the scripts as a new user would: a
# debootstrap chroot of this machine's release, its apt entries copied from
# this machine's own (scripts/debian-sources.sh), the checkout cloned into
# /src. Runs a command inside as root, with /proc, /sys, /dev and /dev/shm of
# the host; unmounts them when the command ends. Needs root.
#
#   scripts/fresh-debian.sh DIR                       # make it (once), then a shell
#   scripts/fresh-debian.sh DIR scripts/windows.sh    # a command, run in /src
#
# DIR/src holds the checkout's committed HEAD, updated on every call (build
# folders in it stay). Exits with the command's code, or 1 naming the step that failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?"usage: $0 DIR [COMMAND...]"}
shift
say() { printf '%s fresh-debian.sh: %s\n' "$(date +%T)" "$*"; }
fail() {
  say "FAILED: $*" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || fail "run as root (debootstrap and chroot)"

if [[ ! -f $dir/.complete ]]; then
  command -v debootstrap >/dev/null || "$root/scripts/install-deps.sh" debootstrap ||
    fail "installing debootstrap"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$("$root/scripts/debian-sources.sh" mirror) || fail "finding this machine's archive"
  say "debootstrap $codename into $dir"
  rm -rf -- "$dir"
  mkdir -p "$dir"
  debootstrap --variant=minbase --include=git,ca-certificates "$codename" "$dir" "$mirror" \
    >"$dir.debootstrap.log" 2>&1 || fail "debootstrap, see $dir.debootstrap.log"
  rm -f "$dir/etc/apt/sources.list"
  "$root/scripts/debian-sources.sh" deb >"$dir/etc/apt/sources.list.d/debian.sources" ||
    fail "copying the apt entries"
  touch "$dir/.complete"
fi

head=$(git -C "$root" rev-parse HEAD)
say "checking out ${head:0:7} in $dir/src"
[[ -d $dir/src/.git ]] || git init -q "$dir/src" || fail "making $dir/src"
git -C "$dir/src" fetch -q "$root" "$head" && git -C "$dir/src" checkout -q -f --detach "$head" ||
  fail "checking out the checkout's HEAD"
cp /etc/resolv.conf "$dir/etc/resolv.conf"

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
for m in proc sys dev dev/pts dev/shm; do
  mountpoint -q "$dir/$m" && continue
  mkdir -p "$dir/$m"
  case $m in
    proc) mount -t proc proc "$dir/proc" ;;
    *) mount --bind "/$m" "$dir/$m" ;;
  esac || fail "mounting /$m"
  mounted+=("$dir/$m")
done

((${#@})) || set -- bash -l
say "running in the chroot: $*"
rc=0
chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 bash -c 'cd /src && exec "$@"' chroot "$@" || rc=$?
say "the command ended with $rc"
exit "$rc"
