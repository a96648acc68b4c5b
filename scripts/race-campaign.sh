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
for kind in normal no-new-files; do
  "$(dirname "$0")/campaign.sh" race_campaign "${1:-100}" 1800 --folder-kind "$kind"
done
