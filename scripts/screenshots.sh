#!/usr/bin/env bash
# Renews the pictures in docs/screenshots: builds both programs, writes a small
# sample vocabulary into a temporary folder, starts the real programs on a
# virtual X display (Xvfb), drives them with xdotool and photographs each window.
#
#   scripts/screenshots.sh            # build folder ./build, as scripts/run.sh
#   BUILD_DIR=/path scripts/screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${1:-}" != --on-display ]]; then
  "$root/scripts/install-deps.sh"
  build=${BUILD_DIR:-$root/build}
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVOKABIX_BENCH=OFF -DVOKABIX_TOOLS=OFF >/dev/null
  cmake --build "$build" --parallel "$(nproc)" --target vokabix2 seitenimport vokabix2-wortlisten sample_words
  work=$(mktemp -d)
  trap 'rm -rf -- "$work"' EXIT
  "$build/packaging/sample_words" "$work"
  mkdir -p "$root/docs/screenshots"
  # -a picks a free display number; the windows are small, the screen need not be.
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$0" --on-display "$build" "$work" "$root/docs/screenshots"
  exit
fi

build=$2
work=$3
out=$4
unset QT_QPA_PLATFORM # the programs must draw on the X display, not offscreen
export LC_ALL=C.UTF-8
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

fail() {
  echo "screenshots: $*" >&2
  exit 1
}

# Waits until a visible window with the exact title shows up and prints its id;
# the newest one when there are several.
window() {
  local title=$1 id tries=0
  while ((tries < 100)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -n 1) || true
    if [[ -n "$id" ]]; then
      sleep 0.5 # let it paint
      echo "$id"
      return
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  fail "the window \"$title\" did not appear"
}

# Waits until no visible window has the title any more.
gone() {
  local title=$1 tries=0
  while xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; do
    ((tries < 100)) || fail "the window \"$title\" did not close"
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Photographs the screen and keeps the window's rectangle.
shoot() {
  local id=$1 name=$2 X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root "$work/screen.png"
  # Without date chunks and profiles a renewed picture differs only where the window does.
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
    -define png:exclude-chunks=date,time "$out/$name.png"
  echo "$out/$name.png: ${WIDTH}x${HEIGHT}"
}

keys() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}

cd "$work"

# The trainer. Its main window is the first one titled "Vokabix 2".
"$build/trainer/app/vokabix2" &
started+=($!)
trainer=$!
main=$(window 'Vokabix 2')
xdotool windowfocus --sync "$main"
shoot "$main" main-window

# Word editor, on page 10 (the page in the sample settings), with the first
# word of the list selected: Tab reaches the Latin field, a second Tab the list.
keys b
editor=$(window 'Wörter eingeben')
keys Tab Tab Down
shoot "$editor" editor
keys Escape
gone 'Wörter eingeben'

# Practice options on page 10, then its problem cases: the sample has exactly
# one, "clamor" ("das Geschrei, der Lärm"), answered here without its article.
keys u
options=$(window 'Optionen')
shoot "$options" options
keys p
gone 'Optionen'
question=$(window 'Vokabix 2')
xdotool type --delay 60 'Geschrei'
keys Return
shoot "$question" question

# Correction window for the word just asked; Esc keeps the texts. The question
# window then goes on, finds no word left and says so.
keys a
correction=$(window 'Abändern')
shoot "$correction" correction
keys Escape
window 'Vokabix2' >/dev/null
keys Return
main=$(window 'Vokabix 2')

# Review selection with all four weights set: Tab moves from the portion size
# to each track bar in turn.
keys r
review=$(window 'Wörter repetieren')
keys Tab Right Right Right Right Right Right Tab Right Right Right Right Right Right Right Right \
  Tab Right Right Right Tab Right Right
shoot "$review" review

# Statistics, opened with "Statistik..." (left 184, top 224, 75 x 25), showing
# the share of right, partly right and failed answers, the mouse over page 10.
xdotool mousemove --window "$review" 221 236 click 1
statistics=$(window 'Statistik')
xdotool mousemove --window "$statistics" 290 336 click 1
xdotool mousemove --window "$statistics" 27 200
sleep 0.3
shoot "$statistics" statistics
keys Escape
gone 'Statistik'
keys Escape
gone 'Wörter repetieren'
keys Escape
wait "$trainer" || fail "the trainer ended with status $?"

# The page importer, with page 17 of the sample import file typed in.
"$build/importer/seitenimport" &
started+=($!)
importer=$(window 'Form1')
xdotool windowfocus --sync "$importer"
keys Tab ctrl+a
xdotool type --delay 60 '17'
sleep 0.3
shoot "$importer" importer

# "Wortlisten" with a spreadsheet list handed over as the file manager does:
# its preview marks the one row whose page is no number.
printf 'Seite;Latein;Deutsch\r\n18;amicitia;die Freundschaft\r\n18;"dux, ducis";"der Führer"\r\n18;fortuna;das Glück\r\nachtzehn;gaudium;die Freude\r\n18;iter;der Weg, die Reise\r\n' \
  >"$work/seite18.csv"
"$build/lists/vokabix2-wortlisten" "$work/seite18.csv" &
started+=($!)
lists=$(window 'Wortlisten')
shoot "$lists" wordlists
