#!/usr/bin/env bash
# One vocabulary on two computers, tried with the real sync engine: two
# Syncthing instances on this machine ("home" and "school"), each with its own
# home folder and vocabulary folder, talking over 127.0.0.1 only (no
# discovery, relays, NAT traversal, usage or crash reports). The word file is
# synced, school is stopped, both change it with the real write-back, school
# comes back, Syncthing leaves its conflict copy, the merge runs (round 1:
# vokabix2-liste merge; round 2: the trainer's start, offscreen), and both
# folders must end with the same word file holding every word and practice of
# both sides, and the copy in "Sicherungen". Every wait is bounded; both
# daemons are stopped at the end.
#
#   scripts/sync-trial.sh [BUILD_DIR]      (default: build-test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
change_child="$build/tools/change_child"
merge_check="$build/tools/merge_check"
generate_words="$build/tools/generate_words"
liste="$build/lists/vokabix2-liste"
trainer="$build/trainer/app/vokabix2"
for tool in "$change_child" "$merge_check" "$generate_words" "$liste" "$trainer"; do
    [[ -x $tool ]] || { echo "missing: $tool (build it first)" >&2; exit 2; }
done
# 77: skipped (CTest's SKIP_RETURN_CODE) on a machine set up without it.
command -v syncthing >/dev/null || { echo "syncthing is not installed (scripts/install-deps.sh)" >&2; exit 77; }

wait_limit=${VOKABIX_SYNC_WAIT:-60}   # seconds, for every single wait
base_port=${VOKABIX_SYNC_PORT:-22170}
work=$(mktemp -d /tmp/vokabix-sync-trial.XXXXXX)
declare -A pid=() port=() gui=()
port[home]=$base_port; gui[home]=$((base_port + 1))
port[school]=$((base_port + 2)); gui[school]=$((base_port + 3))
trainer_pid=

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
    stop_daemon home
    stop_daemon school
    if [[ ${VOKABIX_SYNC_KEEP:-0} == 1 ]]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; ls -R "$work/home/words" "$work/school/words" >&2 || true; exit 1; }

# wait_for DESCRIPTION COMMAND...: polls the command every 0.2 s, at most $wait_limit s.
wait_for() {
    local what=$1; shift
    local deadline=$((SECONDS + wait_limit))
    until "$@"; do
        ((SECONDS < deadline)) || fail "no $what within ${wait_limit} s"
        sleep 0.2
    done
}

device_id() { python3 -c 'import sys,xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().find("device").get("id"))' "$1"; }

# Loopback only, nothing announced, relayed or reported; folder rescans every
# second; conflict copies kept (a hand-written folder would get none).
configure() {
    local side=$1 other=$2
    python3 - "$work/$side/st/config.xml" "$(device_id "$work/$other/st/config.xml")" \
        "${port[$side]}" "${gui[$side]}" "${port[$other]}" "$work/$side/words" <<'EOF'
import sys, xml.etree.ElementTree as E
path, other_id, port, gui, other_port, folder = sys.argv[1:]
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
peer = E.SubElement(root, "device", id=other_id, name="peer", compression="metadata", introducer="false")
E.SubElement(peer, "address").text = "tcp://127.0.0.1:" + other_port
E.SubElement(peer, "autoAcceptFolders").text = "false"
f = E.SubElement(root, "folder", id="vokabix", label="Vokabix2", path=folder, type="sendreceive",
                 rescanIntervalS="1", fsWatcherEnabled="true", fsWatcherDelayS="1")
E.SubElement(f, "filesystemType").text = "basic"
for dev in (own.get("id"), other_id):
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

word_file() { echo "$work/$1/words/vokabix2.dat"; }
same_word_file() { cmp -s "$(word_file home)" "$(word_file school)"; }
copy_beside() { compgen -G "$work/$1/words/vokabix2.sync-conflict-*.dat" >/dev/null; }
no_copy_beside() { ! copy_beside home && ! copy_beside school; }
copy_moved() { [[ ! -e $work/$1/words/$copy_name && -f $work/$1/words/Sicherungen/$copy_name ]]; }
settled_with_copy() { same_word_file && copy_beside home; }
merged_everywhere() { same_word_file && no_copy_beside && copy_moved home && copy_moved school; }

for side in home school; do
    mkdir -p "$work/$side/words"
    syncthing generate --home="$work/$side/st" --no-default-folder >/dev/null 2>&1
done
configure home school
configure school home
"$generate_words" "$(word_file home)" 600 7 9 5 >/dev/null

started=$SECONDS
start_daemon home
start_daemon school
wait_for "first sync of the word file" same_word_file

for round in 1 2; do
    stop_daemon school
    # The two computers each change another page while apart.
    "$change_child" writeback "$work/home/words" $((round + 6)) <<<go >/dev/null
    "$change_child" writeback "$work/school/words" $((round + 7)) <<<go >/dev/null
    cp "$(word_file home)" "$work/home-$round.dat"
    cp "$(word_file school)" "$work/school-$round.dat"
    start_daemon school
    wait_for "conflict copy of Syncthing" settled_with_copy
    copy_name=$(basename "$(compgen -G "$work/home/words/vokabix2.sync-conflict-*.dat" | head -1)")
    echo "round $round: $copy_name after $((SECONDS - started)) s"

    if ((round == 1)); then
        (cd "$work/home/words" && "$liste" merge) || fail "vokabix2-liste merge"
    else
        (cd "$work/home/words" && QT_QPA_PLATFORM=offscreen exec "$trainer") >"$work/trainer.log" 2>&1 &
        trainer_pid=$!
        wait_for "merge at the trainer's start" copy_moved home
        kill "$trainer_pid"; wait "$trainer_pid" 2>/dev/null || true; trainer_pid=
    fi
    wait_for "the merge on both computers" merged_everywhere
    for side in home school; do
        "$merge_check" "$(word_file $side)" "$work/home-$round.dat" "$work/school-$round.dat" \
            || fail "round $round: $side lacks words or practice"
    done
    echo "round $round: merged on both computers after $((SECONDS - started)) s"
done

# Nothing of the store's own may travel or clash: no lock, no temporary file,
# no conflict copy of anything but the word file (now in "Sicherungen").
# Syncthing's own temporary files (".syncthing.*.tmp") come and go with its pulls.
strays=$(cd "$work" && find home/words school/words \( -name 'vokabix2.dat.*' -o -name '*sync-conflict*' \) \
    ! -path '*/Sicherungen/vokabix2.sync-conflict-*' ! -name '.syncthing.*.tmp' -print)
[[ -z $strays ]] || fail "stray files: $strays"
echo "sync trial passed in $((SECONDS - started)) s"
