#!/usr/bin/env bash
# Prints this machine's own apt entries of its Debian release, read at run
# time, so that no file of the project names a package source:
#
#   scripts/debian-sources.sh deb       # the binary entries, as deb822 stanzas
#   scripts/debian-sources.sh deb-src   # the same entries as source entries
#   scripts/debian-sources.sh mirror    # the first archive's address
#
# An entry counts when it is enabled, has the type deb and a suite of the
# release (bookworm, bookworm-updates, bookworm-security …); entries of other
# vendors stay out. Exits 1 when there is none.
set -euo pipefail
want=${1:?"usage: $0 deb|deb-src|mirror"}
[[ $want == deb || $want == deb-src || $want == mirror ]] || {
  echo "$0: unknown kind $want (deb, deb-src or mirror)" >&2
  exit 2
}
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || {
  echo "$0: /etc/os-release names no release" >&2
  exit 1
}

found=0
# One entry: the fields of a stanza, printed with the type asked for.
emit() {
  local uris=$1 suites=$2 components=$3 signed=$4 suite ours=()
  for suite in $suites; do
    [[ $suite == "$codename" || $suite == "$codename"-* ]] && ours+=("$suite")
  done
  ((${#ours[@]})) || return 0
  found=1
  if [[ $want == mirror ]]; then
    echo "${uris%% *}"
    exit 0
  fi
  printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: %s\n' "$want" "$uris" "${ours[*]}" "$components"
  [[ -z $signed ]] || printf 'Signed-By: %s\n' "$signed"
  echo
}

# deb822 files: stanzas separated by blank lines; continuation lines (a
# key spread over lines, such as an inline key) are skipped.
read_sources() {
  local line key value types="" uris="" suites="" components="" signed="" enabled=yes
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ -z ${line//[[:space:]]/} ]]; then
      [[ " $types " == *" deb "* && $enabled != no ]] && emit "$uris" "$suites" "$components" "$signed"
      types="" uris="" suites="" components="" signed="" enabled=yes
      continue
    fi
    [[ $line == \#* || $line == [[:space:]]* ]] && continue
    key=${line%%:*}
    value=$(echo "${line#*:}" | xargs)
    case ${key,,} in
      types) types=$value ;;
      uris) uris=$value ;;
      suites) suites=$value ;;
      components) components=$value ;;
      signed-by) signed=$value ;;
      enabled) enabled=${value,,} ;;
    esac
  done <"$1"
  [[ " $types " == *" deb "* && $enabled != no ]] && emit "$uris" "$suites" "$components" "$signed"
  return 0
}

# One-line files: "deb [options] address suite component…".
read_list() {
  local type rest opts signed uri suite components
  while read -r type rest; do
    [[ $type == deb ]] || continue
    opts="" signed=""
    if [[ $rest == \[* ]]; then
      opts=${rest%%]*}
      rest=${rest#*]}
      [[ $opts =~ signed-by=([^[:space:]]+) ]] && signed=${BASH_REMATCH[1]}
    fi
    read -r uri suite components <<<"$rest"
    emit "$uri" "$suite" "$components" "$signed"
  done <"$1"
}

shopt -s nullglob
[[ -f /etc/apt/sources.list ]] && read_list /etc/apt/sources.list
for f in /etc/apt/sources.list.d/*.list; do read_list "$f"; done
for f in /etc/apt/sources.list.d/*.sources; do read_sources "$f"; done
((found)) || {
  echo "$0: no enabled apt entry of $codename on this machine" >&2
  exit 1
}
