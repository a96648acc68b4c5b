#!/usr/bin/env bash
# Builds the programs and starts the trainer in the data folder of the checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVOKABIX_BENCH=OFF -DVOKABIX_TOOLS=OFF >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" --target vokabix2 seitenimport
mkdir -p "$root/data"
cd "$root/data"
exec "$root/build/trainer/app/vokabix2" "$@"
