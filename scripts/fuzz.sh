#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under ASan/UBSan and runs
# each for a bounded time, one after the other, with one worker per core on a
# shared corpus; prints executions (all workers together), crashes and hangs
# (inputs running over 10 s) per target, with the executions per second and
# what they come to in 20 minutes. Not part of the test run. The store skips
# its syncs in this build (its files are in memory), nowhere else.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#   VOKABIX_FUZZ_WORKERS=1 scripts/fuzz.sh ...   # one worker only
#
# SECONDS_PER_TARGET defaults to 180; without TARGETs every fuzz_* target runs.
# The corpus grows in build-fuzz/corpus/<target>, findings are kept in
# build-fuzz/findings/<target>. Exits 1 when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-180}
shift || true
build="$root/build-fuzz"
workers=${VOKABIX_FUZZ_WORKERS:-$(nproc)}

"$root/scripts/install-deps.sh"
mapfile -t all < <(grep -ho 'vokabix_add_fuzzer([a-z_]*' "$root"/fuzz/CMakeLists.txt | sed 's/.*(//' | sort)
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVOKABIX_FUZZ=ON -DVOKABIX_SANITIZE=ON -DBUILD_TESTING=OFF -DVOKABIX_BENCH=OFF -DVOKABIX_TOOLS=ON >/dev/null
cmake --build "$build" --parallel "${VOKABIX_JOBS:-$(nproc)}" --target "${targets[@]}" generate_words >/dev/null

# A few valid inputs to start from, written once into an empty corpus.
seed() {
  local target=$1 dir=$2 gen="$build/tools/generate_words" tmp
  tmp=$(mktemp -d)
  "$gen" "$tmp/one.dat" 5 1 1 1 >/dev/null
  "$gen" "$tmp/three.dat" 30 1 3 2 >/dev/null
  case $target in
    fuzz_wordfile)  # change byte, repeat byte, word file
      { printf '\x01\x00'; cat "$tmp/one.dat"; } >"$dir/retype"
      { printf '\x06\x02'; cat "$tmp/three.dat"; printf 'rest'; } >"$dir/delete_with_tail"
      { printf '\x03\x7f'; cat "$tmp/one.dat"; } >"$dir/add_to_a_long_page"
      { printf '\x00\x00'; head -c 332 /dev/zero | tr '\0' 'X'; cat "$tmp/one.dat"; } >"$dir/not_a_word" ;;
    fuzz_merge)  # records in the file, records the copy shares, records
      { printf '\x05\x03'; cat "$tmp/one.dat" "$tmp/three.dat"; } >"$dir/shared_and_new"
      { printf '\x1e\x1e'; cat "$tmp/three.dat" "$tmp/three.dat"; } >"$dir/the_same_twice" ;;
    fuzz_settings)  # mode byte, settings file
      printf '\x00\x0c\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00' >"$dir/page_12"
      printf '\x00\x05\x00' >"$dir/short"
      printf '\x00' >"$dir/empty"
      printf '\x01' >"$dir/missing" ;;
    fuzz_import)  # page (4 bytes), import file
      { printf '\x02\x00\x00\x00'; cat "$tmp/three.dat"; } >"$dir/page_2"
      { printf '\x01\x00\x00\x00'; cat "$tmp/one.dat"; printf 'end'; } >"$dir/damaged_end" ;;
    fuzz_lists)  # page byte (odd: that page for every row), list
      printf '\x00Seite;Latein;Deutsch\r\n3;amare;lieben\r\n3;"rosa; rosae";"die ""Rose"""\r\n' >"$dir/header"
      printf '\x0bamare,lieben\n\n"via\nWeg",x\n\xe4;\xc5\x82\n' >"$dir/two_columns"
      printf '\x00\xef\xbb\xbfLektion\tDeutsch\tLatein\n2147483648\tx\t"y' >"$dir/tab_unclosed"
      printf '\x00sep=;\r\nSeite;Latein;Deutsch\r\n1;amo, amavi;lieben;\r\n1;caf\xe9;x\r\n' >"$dir/sep_line_mixed"
      printf '\x07#separator:tab\n#html:true\n#tags column:3\namo<br>amavi\t&lt;b&gt;&#x1F339;&nbsp;\t\n' >"$dir/flashcard_html" ;;
    fuzz_scheduler)  # reading byte, then answers (gap in quarter days, right) or raw times
      printf '\x00\x00\x01\x01\x00\x02\x01\x00\x00\x28\x01\x7f\x00' >"$dir/answers"
      { printf '\x01'; printf '\x9a\x99\x99\x99\x09\x76\xe6\x40\x01'; printf '\x00\x00\x00\x00\x00\x00\xf8\x7f\x00'; } >"$dir/raw_times_nan"
      cp "$tmp/one.dat" "$dir/word_record" ;;
    fuzz_history)  # even: damage byte, then 6-byte entries of two computers; odd: a history file
      printf '\x00\xff\x04\x01\x00\x00\x00\x00\x00\x01\x01\x05\x00\x00\x01\x01\x02\x07\x00\x00\x08\x01\x00\x09\x00\x00' >"$dir/created_changed_answered"
      printf '\x00\x00\x04\x03\x08\x00\x00\x05\x05\x13\x00\x02\x00\x00\x0a\x13\x00\x05\x00\x00\x0c\x23\x00\x06\x00\x00' >"$dir/deleted_joined"
      printf '\x01\x02\x01\x00\x00\x01\x00\x00\x00' >"$dir/raw_bytes" ;;
    fuzz_progress) printf '\0\0\x1a\x01\x09\x1c\0\x02\x05\x03\x10\x00\x05\x01\x23\0\0\0\0\0\0\0\0\x01\x05\x03\x01\x00\x00\x01\x02\0\0\0\0\0\0\0\0\x01\x05\x03\x01\x80\x01\x04\x03\0\0\0\0\0\0\0\0' >"$dir/two_computers" ;;
    fuzz_journal)  # mode byte, damage byte, journal or new content
      { printf '\x02\x00'; cat "$tmp/one.dat" "$tmp/one.dat"; } >"$dir/grown_cut_off"
      { printf '\x02\x07'; cat "$tmp/one.dat"; } >"$dir/damaged"
      { printf '\x01\x00VKXJOUR2'; head -c 64 /dev/zero; } >"$dir/fields" ;;
    fuzz_answercheck)  # split byte, stored meaning, answer
      printf '\x1edie Mutter, (der) Vater / Fraudie Mutter' >"$dir/alternatives"
      printf '\x19entweder (-) oder (etwas)entweder oder' >"$dir/brackets" ;;
  esac
  rm -rf "$tmp"
}

failed=0
printf '%-18s %8s %12s %8s %6s %8s %8s %12s\n' target workers executions crashes hangs seconds exec/s 'in 20 min'
for target in "${targets[@]}"; do
  bin="$build/fuzz/$target"
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  logs="$build/logs/$target"
  mkdir -p "$corpus" "$findings"
  [[ -z $(ls -A "$corpus") ]] && seed "$target" "$corpus"
  marker="$build/findings/.$target.start"
  touch "$marker"
  executions=0
  start=$SECONDS
  # A worker stops at its first finding; go on with the time that is left.
  for ((attempt = 0; attempt < 20; attempt++)); do
    left=$((seconds - (SECONDS - start)))
    ((left > 0)) || break
    rm -rf "$logs"
    mkdir -p "$logs"
    # Each worker writes its log as fuzz-N.log into the folder it starts in.
    (cd "$logs" && "$bin" -jobs="$workers" -workers="$workers" -max_total_time="$left" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >main.log 2>&1) || true
    runs=$(cat "$logs"/fuzz-*.log 2>/dev/null | grep -o 'stat::number_of_executed_units: *[0-9]*' \
      | grep -o '[0-9]*$' | awk '{ n += $1 } END { print n + 0 }')
    executions=$((executions + runs))
    ((runs > 0)) || { echo "$target did not run, see $logs" >&2; failed=1; break; }
    cat "$logs"/fuzz-*.log | grep -qE '^==[0-9]+==|ERROR: libFuzzer|ALARM: working on the last Unit' || break
  done
  crashes=$(find "$findings" -newer "$marker" \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l)
  hangs=$(find "$findings" -newer "$marker" -name 'timeout-*' | wc -l)
  ((crashes + hangs > 0)) && failed=1
  took=$((SECONDS - start > 0 ? SECONDS - start : 1))
  printf '%-18s %8d %12d %8d %6d %8d %8d %12d\n' "$target" "$workers" "$executions" "$crashes" "$hangs" \
    "$took" $((executions / took)) $((executions * 1200 / took))
done
exit $failed
