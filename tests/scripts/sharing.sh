#!/usr/bin/env bash
# The situations a school meets with the embedded engine, checked with real processes:
#  1. two copies of the program on the same database at the same time;
#  2. a second OS user on the same computer after the first (the engine's lock folder);
#  3. the shipped database on read-only media / in a folder the user cannot write, which
#     reading must leave byte-identical.
# Usage: sharing.sh BUILD_DIR.  Parts 2 and 3 need root (to act as a second user); without it
# they are skipped.
set -euo pipefail
build=${1:?usage: sharing.sh BUILD_DIR}
probe=$build/tools/dbprobe
bank=$build/run/baza/WERTOLA.FDB
[[ -x $probe && -f $bank ]] || { echo "sharing: build dbprobe and the run folder first"; exit 1; }

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/medium/baza"
# The file keeps the mode the build gave it: other accounts must be able to read it as shipped.
cp -p "$bank" "$work/medium/baza/WERTOLA.FDB"
cp "$probe" "$work/dbprobe"
db=$work/medium/baza/WERTOLA.FDB
expected=$("$work/dbprobe" "$db")
[[ $expected -gt 0 ]] || { echo "sharing: the bank holds no questions"; exit 1; }

# 1. Two processes at once: the first holds its connection while the second reads.
"$work/dbprobe" "$db" --hold 4 >"$work/first.out" &
first=$!
sleep 1
second=$("$work/dbprobe" "$db")
wait $first
[[ $second == "$expected" && $(cat "$work/first.out") == "$expected" ]] ||
  { echo "FAIL: two processes at once: '$(cat "$work/first.out")' and '$second', expected $expected"; exit 1; }
echo "ok: two processes on one database at the same time"

if [[ $(id -u) -ne 0 ]] || ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null; then
  echo "skipped: a second OS user needs root and the user nobody"
  exit 0
fi

# 3. Read-only medium: no write permission on the folders; the file is as built (read-only for
#    everyone but its owner).
chmod 555 "$work/medium/baza" "$work/medium"
before=$(sha256sum "$db" | cut -d' ' -f1)

# 2. A second user after the first (root has just used the engine, creating its lock files),
#    and both users at once.
as_nobody=$(cd / && runuser -u nobody -- env -u XDG_RUNTIME_DIR HOME=/nonexistent "$work/dbprobe" "$db")
[[ $as_nobody == "$expected" ]] || { echo "FAIL: second OS user read '$as_nobody', expected $expected"; exit 1; }
echo "ok: a second OS user after the first"
(cd / && runuser -u nobody -- env -u XDG_RUNTIME_DIR HOME=/nonexistent "$work/dbprobe" "$db" --hold 4) >"$work/nobody.out" &
other=$!
sleep 1
mine=$("$work/dbprobe" "$db")
wait $other
[[ $mine == "$expected" && $(cat "$work/nobody.out") == "$expected" ]] ||
  { echo "FAIL: two users at once: '$mine' and '$(cat "$work/nobody.out")'"; exit 1; }
echo "ok: two OS users at the same time"

after=$(sha256sum "$db" | cut -d' ' -f1)
[[ $before == "$after" ]] || { echo "FAIL: reading changed the read-only database"; exit 1; }
echo "ok: the database on read-only media reads and stays byte-identical"
