#!/usr/bin/env bash
# Kills write-backs of the trainer, imports of the page importer and list
# imports (as vokabix2-liste import) with SIGKILL at random moments, three
# eighths of all kills in a folder that takes no new file (where they write in
# place and the next start rolls back what a kill cut off), every one in a process of its own on a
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
# Then the merge rounds: merges of a conflict copy killed the same way; the
# word file must be the old or the merged content, the copy beside it or in
# "Sicherungen" (never lost), and the merge run again must give the same result.
#
#   scripts/crash-campaign.sh [KILLS [MERGE_KILLS]]
#
# KILLS defaults to 1000, MERGE_KILLS to 200. Exits 1 when a check fails; the folders of failed
# rounds are kept in build-release/crash-campaign.
set -euo pipefail
"$(dirname "$0")/campaign.sh" crash_campaign "${1:-1000}" 3600
"$(dirname "$0")/campaign.sh" crash_campaign "${2:-200}" 1800 --mode merge
