#!/usr/bin/env bash
# One vocabulary on three computers, tried with the real sync engine: three
# Syncthing instances on this machine ("home", "school", "laptop"), each with
# its own home folder, vocabulary folder and user settings (so each is a
# computer of its own with its own learning history in "Verlauf"), talking
# over 127.0.0.1 only (no discovery, relays, NAT traversal, usage or crash
# reports). Every wait is bounded; all daemons are stopped at the end.
#
# Rounds 1 and 2: school is stopped, home and school each change another page
# with the real write-back, school comes back, Syncthing leaves its conflict
# copy, the merge runs (round 1: vokabix2-liste merge; round 2: the trainer's
# start, offscreen); every word and practice of both sides must be there.
# Round 3: both practise, retype and delete on the same page while apart:
# the practice adds up exactly, one word stays one word, the deletion holds.
# Round 4: no conflict at all: school's trainer has a page loaded while home's
# change of that page arrives as a plain update; school's write-back joins
# both: nothing doubled, both deletions hold, both practices count.
# Round 5: the third computer: school and laptop practise the same word while
# apart, home too; after the merges all three computers hold the sum.
# After every round all computers must hold the same word file and no copy may
# be left beside it.
#
#   scripts/sync-trial.sh [BUILD_DIR]      (default: build-test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
change_child="$build/tools/change_child"
generate_words="$build/tools/generate_words"
liste="$build/lists/vokabix2-liste"
trainer="$build/trainer/app/vokabix2"
for tool in "$change_child" "$generate_words" "$liste" "$trainer"; do
    [[ -x $tool ]] || { echo "missing: $tool (build it first)" >&2; exit 2; }
done
# 77: skipped (CTest's SKIP_RETURN_CODE) on a machine set up without it.
command -v syncthing >/dev/null || { echo "syncthing is not installed (scripts/install-deps.sh)" >&2; exit 77; }

wait_limit=${VOKABIX_SYNC_WAIT:-60}   # seconds, for every single wait
base_port=${VOKABIX_SYNC_PORT:-22170}
work=$(mktemp -d /tmp/vokabix-sync-trial.XXXXXX)
sides=(home school laptop)
declare -A pid=() port=() gui=()
for i in 0 1 2; do
    port[${sides[$i]}]=$((base_port + 2 * i)); gui[${sides[$i]}]=$((base_port + 2 * i + 1))
done
trainer_pid=
child_pid=

stop_daemon() {
    local side=$1
    if [[ -n ${pid[$side]:-} ]]; then
        kill "${pid[$side]}" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "${pid[$side]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pid[$side]}" 2>/dev/null || true
        wait "${pid[$side]}" 2>/dev/null || true
        pid[$side]=
    fi
}
finish() {
    [[ -n $trainer_pid ]] && kill "$trainer_pid" 2>/dev/null || true
    [[ -n $child_pid ]] && kill "$child_pid" 2>/dev/null || true
    for side in "${sides[@]}"; do stop_daemon "$side"; done
    if [[ ${VOKABIX_SYNC_KEEP:-0} == 1 ]]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; (cd "$work" && ls -R home/words school/words laptop/words) >&2 || true; exit 1; }

# wait_for DESCRIPTION COMMAND...: polls the command every 0.2 s, at most $wait_limit s.
wait_for() {
    local what=$1; shift
    local deadline=$((SECONDS + wait_limit))
    until "$@"; do
        ((SECONDS < deadline)) || fail "no $what within ${wait_limit} s"
        sleep 0.2
    done
}

# as SIDE COMMAND...: a program of that computer, with its own settings (its
# computer id) and cache folder.
as() {
    local side=$1; shift
    XDG_CONFIG_HOME="$work/$side/config" XDG_CACHE_HOME="$work/$side/cache" "$@"
}

device_id() { python3 -c 'import sys,xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().find("device").get("id"))' "$1"; }

# Loopback only, nothing announced, relayed or reported; folder rescans every
# second; conflict copies kept (a hand-written folder would get none).
configure() {
    local side=$1; shift
    local peers=()
    for other in "$@"; do peers+=("$(device_id "$work/$other/st/config.xml")=${port[$other]}"); done
    python3 - "$work/$side/st/config.xml" "${port[$side]}" "${gui[$side]}" "$work/$side/words" "${peers[@]}" <<'EOF'
import sys, xml.etree.ElementTree as E
path, port, gui, folder = sys.argv[1:5]
peers = [p.split("=") for p in sys.argv[5:]]
tree = E.parse(path); root = tree.getroot()
own = root.find("device")
opts = root.find("options")
def put(parent, tag, value):
    node = parent.find(tag)
    if node is None:
        node = E.SubElement(parent, tag)
    node.text = value
put(opts, "listenAddress", "tcp://127.0.0.1:" + port)
for tag in ("globalAnnounceEnabled", "localAnnounceEnabled", "relaysEnabled", "natEnabled",
            "crashReportingEnabled", "startBrowser", "announceLANAddresses", "restartOnWakeup"):
    put(opts, tag, "false")
put(opts, "urAccepted", "-1")
put(opts, "autoUpgradeIntervalH", "0")
put(opts, "reconnectionIntervalS", "2")
put(opts, "stunKeepaliveStartS", "0")
put(opts, "stunServer", "")
put(opts, "globalAnnounceServer", "")
put(root.find("gui"), "address", "127.0.0.1:" + gui)
own.find("address").text = "tcp://127.0.0.1:" + port
for other_id, other_port in peers:
    peer = E.SubElement(root, "device", id=other_id, name="peer", compression="metadata", introducer="false")
    E.SubElement(peer, "address").text = "tcp://127.0.0.1:" + other_port
    E.SubElement(peer, "autoAcceptFolders").text = "false"
f = E.SubElement(root, "folder", id="vokabix", label="Vokabix2", path=folder, type="sendreceive",
                 rescanIntervalS="1", fsWatcherEnabled="true", fsWatcherDelayS="1")
E.SubElement(f, "filesystemType").text = "basic"
for dev in [own.get("id")] + [p[0] for p in peers]:
    E.SubElement(f, "device", id=dev)
E.SubElement(f, "maxConflicts").text = "10"
tree.write(path)
EOF
}

start_daemon() {
    local side=$1
    STNOUPGRADE=1 syncthing serve --home="$work/$side/st" --no-browser --no-restart \
        >>"$work/$side/syncthing.log" 2>&1 &
    pid[$side]=$!
}
running() { local s; for s in "${sides[@]}"; do [[ -n ${pid[$s]:-} ]] && echo "$s"; done; }

word_file() { echo "$work/$1/words/vokabix2.dat"; }
# The word file and every history the same on all running computers.
all_same() {
    local first= s
    for s in $(running); do
        if [[ -z $first ]]; then first=$s; continue; fi
        cmp -s "$(word_file "$first")" "$(word_file "$s")" || return 1
        [[ ! -e $work/$first/words/Verlauf && ! -e $work/$s/words/Verlauf ]] \
            || diff -rq "$work/$first/words/Verlauf" "$work/$s/words/Verlauf" >/dev/null 2>&1 || return 1
    done
}
copies_beside() { local s; for s in $(running); do compgen -G "$work/$s/words/vokabix2.sync-conflict-*.dat"; done; }
copy_at() { compgen -G "$work/$1/words/vokabix2.sync-conflict-*.dat" >/dev/null; }
no_copy_beside() { [[ -z $(copies_beside) ]]; }
settled_with_copy() { all_same && copy_at home; }
merged_everywhere() { all_same && no_copy_beside; }
# Every computer's own history has reached home (the merge replays them).
histories_at_home() {
    local s own
    for s in $(running); do
        own=$(cat "$work/$s/config/vokabix2/rechner-id")
        cmp -s "$work/$s/words/Verlauf/$own.verlauf" "$work/home/words/Verlauf/$own.verlauf" || return 1
    done
}

# check_pages MERGED BEFORE CHANGE...: MERGED is BEFORE with the write-backs'
# changes joined. A CHANGE is PAGE:PLACE:ANSWERS:DELETED: the word at PLACE
# (from 1) of that page practised ANSWERS times more and retyped, the words
# at the places DELETED (comma-separated) gone, one new word added ("novum",
# else "novum2" ...) however many computers added it (one Latin and German on
# a page is one word). Every other page as before.
check_pages() {
    python3 - "$@" <<'EOF'
import struct, sys
def words(path):
    data = open(path, "rb").read()
    text = lambda b: b[1:1 + min(b[0], 80)].decode("cp1252")
    pages = {}
    for at in range(0, len(data) - 331, 332):
        r = data[at:at + 332]
        if r[0:1] == b"L":
            page = struct.unpack_from("<i", r, 4)[0]
            pages.setdefault(page, []).append((text(r[8:89]), text(r[89:170]), struct.unpack_from("<H", r, 254)[0]))
    return pages
merged, before = words(sys.argv[1]), words(sys.argv[2])
changes = {}
for change in sys.argv[3:]:
    page, place, answers, deleted = change.split(":")
    changes.setdefault(int(page), []).append((int(place), int(answers), [int(d) for d in deleted.split(",")]))
faults = []
for page in sorted(set(merged) | set(before)):
    now, was = merged.get(page, []), before.get(page, [])
    if page not in changes:
        if now != was:
            faults.append(f"page {page} changed")
        continue
    latin = [w[0] for w in now]
    gone = {was[d - 1][0] for _, _, dels in changes[page] for d in dels}
    for place, answers, _ in changes[page]:
        word = was[place - 1]
        found = [w for w in now if w[0] == word[0]]
        if len(found) != 1 or found[0][2] != word[2] + answers or not found[0][1].endswith("(geändert)"):
            faults.append(f"page {page}: {word} is now {found}, {answers} answers more expected")
    for g in gone:
        if g in latin:
            faults.append(f"page {page}: the deleted \"{g}\" is back")
    new = next(n for n in ["novum"] + [f"novum{i}" for i in range(2, 99)] if n not in [w[0] for w in was])
    if latin.count(new) != 1:
        faults.append(f"page {page}: \"{new}\" stands {latin.count(new)} times")
    if len(now) != len(was) - len(gone) + 1:
        faults.append(f"page {page}: {len(now)} words, {len(was) - len(gone) + 1} expected")
    if len(set(latin)) != len(latin):
        faults.append(f"page {page}: a word stands twice")
for f in faults:
    print(f, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF
}
# words_on FILE PAGE: how many words the page holds.
words_on() {
    python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read()
print(sum(1 for a in range(0,len(d)-331,332) if d[a:a+1]==b"L" and struct.unpack_from("<i",d,a+4)[0]==int(sys.argv[2])))' "$1" "$2"
}
# check_everywhere WHAT BEFORE CHANGE...: the check on every running computer.
check_everywhere() {
    local what=$1 s; shift
    for s in $(running); do check_pages "$(word_file "$s")" "$@" || fail "$what: $s"; done
}

# merge_at_home HOW: the merge of every copy beside home's word file.
merge_at_home() {
    if [[ $1 == liste ]]; then
        (cd "$work/home/words" && as home "$liste" merge) >>"$work/merge.log" 2>&1 || fail "vokabix2-liste merge"
    else
        (cd "$work/home/words" && as home env QT_QPA_PLATFORM=offscreen "$trainer") >"$work/trainer.log" 2>&1 &
        trainer_pid=$!
        wait_for "merge at the trainer's start" bash -c "! compgen -G '$work/home/words/vokabix2.sync-conflict-*.dat' >/dev/null"
        kill "$trainer_pid"; wait "$trainer_pid" 2>/dev/null || true; trainer_pid=
    fi
}

for side in "${sides[@]}"; do
    mkdir -p "$work/$side/words" "$work/$side/config" "$work/$side/cache"
    syncthing generate --home="$work/$side/st" --no-default-folder >/dev/null 2>&1
done
configure home school laptop
configure school home laptop
configure laptop home school
"$generate_words" "$(word_file home)" 600 1 9 5 >/dev/null

started=$SECONDS
start_daemon home
start_daemon school
wait_for "first sync of the word file" all_same
[[ -f $(word_file school) ]] || fail "the word file did not reach school"

for round in 1 2; do
    cp "$(word_file home)" "$work/before-$round.dat"
    stop_daemon school
    # The two computers each change another page while apart.
    home_page=$((round + 6)) school_page=$((round + 7))
    as home "$change_child" writeback "$work/home/words" $home_page now <<<go >/dev/null
    as school "$change_child" writeback "$work/school/words" $school_page now <<<go >/dev/null
    start_daemon school
    wait_for "conflict copy of Syncthing" settled_with_copy
    echo "round $round: $(basename "$(copies_beside | head -1)") after $((SECONDS - started)) s"
    wait_for "the histories at home" histories_at_home
    merge_at_home "$([[ $round == 1 ]] && echo liste || echo trainer)"
    wait_for "the merge on both computers" merged_everywhere
    check_everywhere "round $round" "$work/before-$round.dat" \
        "$home_page:1:1:$(( $(words_on "$work/before-$round.dat" $home_page) / 2 + 1 ))" \
        "$school_page:1:1:$(( $(words_on "$work/before-$round.dat" $school_page) / 2 + 1 ))"
    echo "round $round: merged on both computers after $((SECONDS - started)) s"
done

# Round 3: the same page practised, retyped and changed on both while apart.
cp "$(word_file home)" "$work/before-3.dat"
stop_daemon school
as home "$change_child" writeback "$work/home/words" 9 now <<<go >/dev/null
as school "$change_child" writeback "$work/school/words" 9 now <<<go >/dev/null
start_daemon school
wait_for "conflict copy of Syncthing" settled_with_copy
wait_for "the histories at home" histories_at_home
merge_at_home liste
wait_for "the merge on both computers" merged_everywhere
check_everywhere "round 3" "$work/before-3.dat" "9:1:2:$(( $(words_on "$work/before-3.dat" 9) / 2 + 1 ))"
echo "round 3: counters exact on both computers after $((SECONDS - started)) s"

# Round 4: school's trainer has page 8 loaded; home's change of it arrives as
# a plain update; then school writes back.
cp "$(word_file home)" "$work/before-4.dat"
count=$(words_on "$work/before-4.dat" 8)
coproc SCHOOL_CHILD { as school "$change_child" writeback "$work/school/words" 8 other-words,now; }
child_pid=$SCHOOL_CHILD_PID
read -r -t "$wait_limit" ready <&"${SCHOOL_CHILD[0]}" && [[ $ready == ready ]] || fail "round 4: school's write-back is not ready"
as home "$change_child" writeback "$work/home/words" 8 now <<<go >/dev/null
wait_for "home's change at school" all_same
echo go >&"${SCHOOL_CHILD[1]}"
read -r -t "$wait_limit" done_line <&"${SCHOOL_CHILD[0]}" && [[ $done_line == done* ]] || fail "round 4: school's write-back did not end"
wait "$child_pid" 2>/dev/null || true; child_pid=
wait_for "school's write-back at home" merged_everywhere
check_everywhere "round 4" "$work/before-4.dat" "8:1:1:$((count / 2 + 1)),$((count - 1))" "8:2:1:$((count / 2 + 1)),$((count - 1))"
echo "round 4: a plain update over a loaded page joined on both computers after $((SECONDS - started)) s"

# Round 5: the third computer joins; school and laptop practise page 7 apart
# from each other and from home, which practises it too.
start_daemon laptop
wait_for "first sync of the laptop" all_same
cp "$(word_file home)" "$work/before-5.dat"
stop_daemon school
stop_daemon laptop
for side in home school laptop; do
    as $side "$change_child" writeback "$work/$side/words" 7 now <<<go >/dev/null
done
start_daemon school
start_daemon laptop
deadline=$((SECONDS + 3 * wait_limit))
change5="7:1:3:$(( $(words_on "$work/before-5.dat" 7) / 2 + 1 ))"
until merged_everywhere && histories_at_home && check_pages "$(word_file home)" "$work/before-5.dat" "$change5" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
        check_pages "$(word_file home)" "$work/before-5.dat" "$change5" || true
        fail "round 5: no exact merge of three computers within $((3 * wait_limit)) s"
    fi
    if copy_at home && histories_at_home; then merge_at_home liste; fi
    sleep 0.5
done
check_everywhere "round 5" "$work/before-5.dat" "$change5"
echo "round 5: three computers exact after $((SECONDS - started)) s"

# Nothing of the store's own may travel or clash: no lock, no temporary file,
# no conflict copy of anything but the word file (now in "Sicherungen").
# Syncthing's own temporary files (".syncthing.*.tmp") come and go with its pulls.
strays=$(cd "$work" && find home/words school/words laptop/words \( -name 'vokabix2.dat.*' -o -name '*sync-conflict*' \) \
    ! -path '*/Sicherungen/vokabix2.sync-conflict-*' ! -name '.syncthing.*.tmp' -print)
[[ -z $strays ]] || fail "stray files: $strays"
echo "sync trial passed in $((SECONDS - started)) s"
