#!/usr/bin/env bash
# Times the trainer's start against a bare Qt dialog of four buttons, both
# under Xvfb in the same run: from exec to the mapping of the main window
# ("Vokabix 2", with a generated word file of 100,000 words and a lifetime's
# learning history of two computers, 160,000 answers, in its working folder)
# and of the dialog, the median of RUNS starts each, taken in turns
# after one start of each to warm the caches; then their ratio, the CPU time
# each had used by then (less disturbed by other work on a shared machine),
# and the resident memory (VmRSS) half a second after the window is up, of the
# trainer, the dialog, and the floor: the same dialog over a full-screen
# painted window, as the trainer's first screen is (bare_dialog --floor).
# Not part of the test run.
#
#   scripts/startup.sh [RUNS]
#
# RUNS defaults to 7; the screen is 1920x1080 unless VOKABIX_SCREEN says
# otherwise (e.g. 1280x1024x24). Exits 1 when the ratio exceeds 1.2 or the
# trainer takes more than 4 MB above the floor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build="$root/build-release"

"$root/scripts/release-build.sh" vokabix2 bare_dialog generate_words generate_history map_stopwatch

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/trainer" "$work/dialog" "$work/floor"
"$build/tools/generate_words" "$work/trainer/vokabix2.dat" 100000 1 80 1 >/dev/null
"$build/tools/generate_history" "$work/trainer/vokabix2.dat" 160000

# A display of its own; Xvfb writes the number it took.
Xvfb -displayfd 3 -screen 0 "${VOKABIX_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_ACCESSIBILITY SESSION_MANAGER

watch() {  # folder, window name, program [args]: prints "named_ms cpu_ms rss_kb"
  local line attempt
  for attempt in 1 2 3; do
    line=$(cd "$1" && timeout 60 "$build/tools/map_stopwatch" --settle 500 "${@:2}") && break
    [[ $attempt -eq 3 ]] && { echo "no window \"$2\" from $3" >&2; exit 1; }
  done
  sed -E 's/.*named_ms=([0-9.]+) cpu_ms=([0-9.]+) rss_kb=([0-9]+).*/\1 \2 \3/' <<<"$line"
}

watch "$work/trainer" 'Vokabix 2' "$build/trainer/app/vokabix2" >/dev/null
watch "$work/dialog" 'Bare dialog' "$build/tools/bare_dialog" >/dev/null
watch "$work/floor" 'Bare dialog' "$build/tools/bare_dialog" --floor >/dev/null
: >"$work/trainer.txt"
: >"$work/dialog.txt"
: >"$work/floor.txt"
for ((i = 0; i < runs; i++)); do
  watch "$work/trainer" 'Vokabix 2' "$build/trainer/app/vokabix2" >>"$work/trainer.txt"
  watch "$work/dialog" 'Bare dialog' "$build/tools/bare_dialog" >>"$work/dialog.txt"
  watch "$work/floor" 'Bare dialog' "$build/tools/bare_dialog" --floor >>"$work/floor.txt"
done

median() {  # column of a file
  sort -g -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print v[int((NR + 1) / 2)]}'
}
echo "trainer starts (ms): $(cut -d' ' -f1 "$work/trainer.txt" | tr '\n' ' ')"
echo "dialog starts (ms):  $(cut -d' ' -f1 "$work/dialog.txt" | tr '\n' ' ')"
echo "floor starts (ms):   $(cut -d' ' -f1 "$work/floor.txt" | tr '\n' ' ')"
awk -v t="$(median "$work/trainer.txt" 1)" -v d="$(median "$work/dialog.txt" 1)" \
    -v tc="$(median "$work/trainer.txt" 2)" -v dc="$(median "$work/dialog.txt" 2)" \
    -v tk="$(median "$work/trainer.txt" 3)" -v dk="$(median "$work/dialog.txt" 3)" \
    -v f="$(median "$work/floor.txt" 1)" -v fk="$(median "$work/floor.txt" 3)" \
    -v n="$runs" -v screen="${VOKABIX_SCREEN:-1920x1080x24}" 'BEGIN {
  ratio = t / d
  extra = (tk - fk) / 1024
  printf "word file: 100000 words; screen %s; %d starts each (median)\n", screen, n
  printf "to the window: trainer %.1f ms, bare dialog %.1f ms, ratio %.2f (target <= 1.2)\n", t, d, ratio
  printf "to the window: trainer %.1f ms, floor %.1f ms, ratio %.2f\n", t, f, t / f
  printf "CPU time by then: trainer %.1f ms, bare dialog %.1f ms, ratio %.2f\n", tc, dc, tc / dc
  printf "VmRSS: trainer %.1f MB, bare dialog %.1f MB, difference %.1f MB\n", tk / 1024, dk / 1024, (tk - dk) / 1024
  printf "VmRSS: trainer %.1f MB, floor %.1f MB, difference %.1f MB (target <= 4)\n", tk / 1024, fk / 1024, extra
  exit (ratio <= 1.2 && extra <= 4) ? 0 : 1
}'
