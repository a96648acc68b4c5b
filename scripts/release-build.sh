#!/usr/bin/env bash
# The one build step of the proof scripts: installs what is missing,
# configures build-release (Release, no tests, with the benchmarks and the
# tools) and builds only the targets given.
#
#   scripts/release-build.sh TARGET...
#
# Prints nothing but errors; the build folder is build-release of the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVOKABIX_BENCH=ON -DVOKABIX_TOOLS=ON -DVOKABIX_X11_TOOLS=ON >/dev/null
cmake --build "$build" --parallel "${VOKABIX_JOBS:-$(nproc)}" --target "$@" >/dev/null
