#!/usr/bin/env bash
# Builds Release and runs every benchmark of bench/ one after the other; each
# measures its own baseline in the same run and prints its ratios, which are
# gathered at the end. Not part of the test run.
#
#   scripts/bench.sh
#
# Exits 1 when a benchmark fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"

mapfile -t benches < <(grep -ho 'add_executable(bench_[a-z_]*' "$root"/bench/CMakeLists.txt | sed 's/.*(//' | sort)
"$root/scripts/release-build.sh" "${benches[@]}"

log=$(mktemp)
trap 'rm -rf "$log"' EXIT
failed=0
for bench in "${benches[@]}"; do
  echo "== $bench"
  if ! timeout 900 "$build/bench/$bench" | tee -a "$log"; then
    echo "$bench FAILED" | tee -a "$log"
    failed=1
  fi
done
echo "== every ratio"
grep -iE 'ratio|[0-9]x|FAILED' "$log" || true
exit $failed
