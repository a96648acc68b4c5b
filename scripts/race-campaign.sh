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
# ROUNDS (per kind of folder) defaults to 100. Exits 1 when a record was lost
# or a change failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-100}
build="$root/build-release"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOKABIX_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "${VOKABIX_JOBS:-$(nproc)}" \
  --target generate_words change_child race_campaign >/dev/null

work="$build/race-campaign"
rm -rf "$work"
mkdir -p "$work/fixture"
"$build/tools/generate_words" "$work/fixture/vokabix2.dat" 3000 1 80 7 >/dev/null
"$build/tools/generate_words" "$work/fixture/import.dat" 2000 1 40 9 >/dev/null
for kind in normal no-new-files; do
  timeout 1800 "$build/tools/race_campaign" --child "$build/tools/change_child" \
    --fixture "$work/fixture" --work "$work" --count "$rounds" --folder-kind "$kind"
done
