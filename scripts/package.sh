#!/usr/bin/env bash
# Builds the Debian package of the programs (Release with Debian's hardening
# flags, without tests, benchmarks and tools) and checks what it ships: the
# AppStream metainfo with appstreamcli, the desktop entries with
# desktop-file-validate, the package with lintian (no error, no warning; the overrides it needs ship in
# /usr/share/lintian/overrides/vokabix2 with their reasons; no hardening tag
# of lintian -I). Not part of the test run.
#
#   scripts/package.sh
#
# Prints each check's output and the path of the .deb; exits 1 when a check
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"

"$root/scripts/install-deps.sh"
# The checkers are needed here only.
"$root/scripts/install-deps.sh" appstream desktop-file-utils lintian
# Debian's hardening, as a Debian package is built: _FORTIFY_SOURCE with
# optimisation, the strong stack protector, relro with immediate binding, PIE.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVOKABIX_BENCH=OFF -DVOKABIX_TOOLS=OFF -DVOKABIX_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
cmake --build "$build" --parallel "${VOKABIX_JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/vokabix2_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vokabix2_*.deb)

unpacked=$(mktemp -d)
trap 'rm -rf -- "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

failed=0
check() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    echo "-- $name: passed"
  else
    echo "-- $name: FAILED"
    failed=1
  fi
}
check "appstreamcli validate --no-net" appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
check "desktop-file-validate" desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
check "lintian" lintian --fail-on error,warning --show-overrides "$deb"
# The informational tags name a binary built without the hardening above.
no_hardening_tag() {
  local tags
  tags=$(lintian -I "$deb" | grep -E ' hardening-' || true)
  [[ -z $tags ]] || printf '%s\n' "$tags"
  [[ -z $tags ]]
}
check "lintian -I: no hardening tag" no_hardening_tag
echo "$deb"
exit $failed
