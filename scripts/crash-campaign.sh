#!/usr/bin/env bash
# Kills write-backs of the trainer and imports of the page importer with
# SIGKILL at random moments, half each, and half of all kills in a folder that
# takes no new file (where both write in place and the next start rolls back
# what a kill cut off), every one in a process of its own on a
# fresh copy of a generated word file (3,000 words, 1 MB); each is the first
# change of the day there, so each takes the daily backup and the kills fall
# into backups too. After each kill the word file must be byte for byte the old
# or the new content and the backup absent or the whole old content; the next
# change in the same folder (with the lock file and whatever else the killed
# process left) must work, give the content that follows, keep the backup and
# remove the killed change's temporary files. Prints the kills and how many
# left the old content, the new one, or something else (failures).
# Not part of the test run.
#
#   scripts/crash-campaign.sh [KILLS]
#
# KILLS defaults to 1000. Exits 1 when a check fails; the folders of failed
# rounds are kept in build-release/crash-campaign.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-1000}
build="$root/build-release"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOKABIX_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "${VOKABIX_JOBS:-$(nproc)}" \
  --target generate_words change_child crash_campaign >/dev/null

work="$build/crash-campaign"
rm -rf "$work"
mkdir -p "$work/fixture"
"$build/tools/generate_words" "$work/fixture/vokabix2.dat" 3000 1 80 7 >/dev/null
"$build/tools/generate_words" "$work/fixture/import.dat" 2000 1 40 9 >/dev/null
timeout 3600 "$build/tools/crash_campaign" --child "$build/tools/change_child" \
  --fixture "$work/fixture" --work "$work" --count "$kills"
