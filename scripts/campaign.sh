#!/usr/bin/env bash
# The one body of the crash and race campaigns (scripts/crash-campaign.sh,
# scripts/race-campaign.sh): builds the campaign's driver and the child it
# starts, writes the fixture (a generated word file of 3,000 words, 1 MB,
# and an import file of 2,000) into build-release/<campaign>/fixture, and
# runs the driver for COUNT rounds, at most SECONDS long.
#
#   scripts/campaign.sh crash_campaign|race_campaign COUNT SECONDS [DRIVER OPTION…]
#
# Exits as the driver does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
driver=$1
count=$2
seconds=$3
shift 3
build="$root/build-release"

"$root/scripts/release-build.sh" generate_words change_child "$driver"

work="$build/${driver//_/-}"
rm -rf "$work"
mkdir -p "$work/fixture"
"$build/tools/generate_words" "$work/fixture/vokabix2.dat" 3000 1 80 7 >/dev/null
"$build/tools/generate_words" "$work/fixture/import.dat" 2000 1 40 9 >/dev/null
timeout "$seconds" "$build/tools/$driver" --child "$build/tools/change_child" \
  --fixture "$work/fixture" --work "$work" --count "$count" "$@"
