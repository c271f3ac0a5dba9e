#!/usr/bin/env bash
# A school network: one question bank on a Firebird server, read through the program's access
# layer with a login that may only read it. The server is a private instance of Debian's
# firebird3.0-server: its own firebird.conf on a free port of 127.0.0.1, its own security
# database and lock folder, all in a temporary folder, so a system Firebird service and other
# test runs are left alone. The bank is prepared with the README's steps for a school's
# administrator: read access taken from PUBLIC and given to the user TRASOLIN only.
# Usage: fbserver.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: fbserver.sh BUILD_DIR}
probe=$build/tools/dbprobe
bank=$build/run/baza/WERTOLA.FDB
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/fbserver.sh"
[[ -x $probe && -f $bank ]] || { echo "fbserver: build dbprobe and the run folder first"; exit 1; }
fbserver_available || { echo "fbserver: no Firebird server; scripts/deps.sh installs firebird3.0-server"; exit 1; }

work=$(mktemp -d -t trasolin-fbserver.XXXXXX)
cleanup() {
  fbserver_stop >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/srv" "$work/home"
fail() { echo "FAIL: $*"; [[ -s $work/fb/server.log ]] && sed 's/^/server: /' "$work/fb/server.log"; exit 1; }
pupil_pw=$(fb_secret)
wrong_pw=$(fb_secret)
db=$work/srv/WERTOLA.FDB
fbserver_start "$work/fb" || fail "the server did not start"
cp "$bank" "$db"
port=$fb_port
admin_pw=$fb_admin_pw
location="localhost/$port:$db"
echo "ok: private Firebird server on 127.0.0.1:$port"

# The administrator's steps of the README, over the network: take read access from PUBLIC and
# give it to the user TRASOLIN only (the bank is read-only, so the mark comes off meanwhile).
export ISC_USER=SYSDBA ISC_PASSWORD=$admin_pw
remote() { fb_remote "$@"; }
remote gfix -mode read_write "$location" || fail "gfix read_write"
remote isql-fb -q -bail "$location" <<SQL || fail "creating the users and granting SELECT"
create user trasolin password '$pupil_pw';
create user inny password '$pupil_pw';
revoke select on pytania from public;
revoke select on grupy from public;
revoke select on zdjecia from public;
revoke select on wyjasnienia from public;
grant select on pytania to user trasolin;
grant select on grupy to user trasolin;
grant select on zdjecia to user trasolin;
grant select on wyjasnienia to user trasolin;
commit;
SQL
remote gfix -mode read_only "$location" || fail "gfix read_only"
unset ISC_USER ISC_PASSWORD

# The user's rights on the bank: SELECT on its four tables, nothing else; PUBLIC has none on
# the bank's own tables (it keeps the engine's SELECT on the system tables).
rights=$(printf "set list on;\nselect trim(rdb\$user) || ':' || trim(rdb\$privilege) || ':' || trim(rdb\$relation_name) as r from rdb\$user_privileges where rdb\$user = 'TRASOLIN' or (rdb\$user = 'PUBLIC' and rdb\$relation_name in (select rdb\$relation_name from rdb\$relations where coalesce(rdb\$system_flag, 0) = 0)) order by 1;\n" |
  remote isql-fb -q -user SYSDBA -password "$admin_pw" "$location" | awk '/^R /{print $2}' | paste -sd' ')
[[ $rights == "TRASOLIN:S:GRUPY TRASOLIN:S:PYTANIA TRASOLIN:S:WYJASNIENIA TRASOLIN:S:ZDJECIA" ]] || fail "rights on the bank: '$rights'"
echo "ok: TRASOLIN may only SELECT, PUBLIC may nothing"

# The program's side: a fresh home whose settings file points at the server, as the README
# tells a school to set it up; the client engine set-up is the program's own.
client() { env -u FIREBIRD -u FIREBIRD_LOCK -u ISC_USER -u ISC_PASSWORD -u TRASOLIN_DATABASE -u TRASOLIN_USER \
  -u TRASOLIN_PASSWORD -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME="$work/home" "$@"; }
mkdir -p "$work/home/.config/Trasolin"
cat >"$work/home/.config/Trasolin/Trasolin.ini" <<INI
[database]
location=$location
user_name=trasolin
password=$pupil_pw
INI
expected=$(client "$probe" "$bank")
client "$probe" --draw >"$work/out" 2>&1 || fail "reading the bank on the server: $(cat "$work/out")"
grep -qx "questions $expected" "$work/out" || fail "question count: $(cat "$work/out"), expected $expected"
grep -qx "bicycle draw 15" "$work/out" || fail "bicycle draw: $(cat "$work/out")"
grep -qx "moped draw 20" "$work/out" || fail "moped draw: $(cat "$work/out")"
grep -qxE "picture [1-9][0-9]*x[1-9][0-9]*" "$work/out" || fail "no picture decoded: $(cat "$work/out")"
echo "ok: $expected questions, both cards drawn and a picture read from the server ($(grep picture "$work/out"))"

# A login without rights on the bank is refused by the engine.
client env TRASOLIN_USER=INNY TRASOLIN_PASSWORD="$pupil_pw" "$probe" >"$work/other" 2>&1 &&
  fail "a user without grants read the bank: $(cat "$work/other")"
grep -q "no permission for SELECT access" "$work/other" || fail "user without grants: $(cat "$work/other")"
echo "ok: another login of the server may not read the bank"

# A wrong password: the engine's own login error, and no password anywhere in the output.
client env TRASOLIN_PASSWORD="$wrong_pw" "$probe" --draw >"$work/wrong" 2>&1 &&
  fail "a wrong password was accepted: $(cat "$work/wrong")"
grep -q "Your user name and password are not defined" "$work/wrong" || fail "wrong password: $(cat "$work/wrong")"
for f in out other wrong; do
  grep -qF -e "$pupil_pw" -e "$wrong_pw" "$work/$f" && fail "a password is shown in the $f output"
done
echo "ok: wrong password gives the engine's login error, no password shown: $(head -1 "$work/wrong")"

# Stop the server; its port closes.
fbserver_stop >"$work/how"  # in this shell, so the server is known to be gone
how=$(cat "$work/how")
port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for _ in $(seq 25); do port_open "$port" || break; sleep 0.2; done
port_open "$port" && fail "port $port still open after the server stopped"
echo "ok: the server stopped: $how"
