#!/usr/bin/env bash
# Races an import of the page importer against a write-back of the trainer,
# from two processes started at nearly the same moment, on a fresh copy of a
# generated word file (3,000 words) in every round. Afterwards every record
# must be there: the word file must equal the result of the two changes made
# one after the other, in one order or the other. Prints the rounds, how many
# ran at the same time, and the records lost. Not part of the test run.
#
#   scripts/race-campaign.sh [ROUNDS]
#
# ROUNDS defaults to 100. Exits 1 when a record was lost or a change failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-100}
build="$root/build-release"

"$root/scripts/release-build.sh" generate_words change_child race_campaign

work="$build/race-campaign"
rm -rf "$work"
mkdir -p "$work/fixture"
"$build/tools/generate_words" "$work/fixture/vokabix2.dat" 3000 1 80 7 >/dev/null
"$build/tools/generate_words" "$work/fixture/import.dat" 2000 1 40 9 >/dev/null
timeout 1800 "$build/tools/race_campaign" --child "$build/tools/change_child" \
  --fixture "$work/fixture" --work "$work" --count "$rounds"
