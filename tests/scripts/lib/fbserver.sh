# A private Firebird server for the script tests: Debian's firebird3.0-server run from a folder
# of the test's own, with its own firebird.conf on a free port of 127.0.0.1, its own security
# database (SYSDBA with a password made up here) and lock folder, so a system Firebird service
# and other test runs are left alone. Source it.
#
#   fbserver_start DIR   makes DIR/root, DIR/lock and the security database, starts the server
#                        (tried again on another port should the port be taken meanwhile) and
#                        sets fb_port, fb_pid and fb_admin_pw; returns 1 when it did not start.
#   fbserver_stop        stops it and prints how it ended; safe when none runs.
#   fb_remote CMD...     CMD as a client of the server (no private engine configuration).
#   fb_secret            prints a made-up password.
# Needs firebird3.0-server and firebird3.0-utils (scripts/deps.sh).

fb_server=/usr/sbin/firebird
fb_security_sql=/usr/share/firebird/3.0/security.sql
fb_pid=
fb_port=
fb_admin_pw=
fb_dir=

fbserver_available() { [[ -x $fb_server && -f $fb_security_sql ]]; }
fb_secret() { head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16; }
fb_remote() { env -u FIREBIRD -u FIREBIRD_LOCK "$@"; }
_fb_admin() { FIREBIRD=$fb_dir/root FIREBIRD_LOCK=$fb_dir/lock "$@"; }
_fb_port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
_fb_configure() {
  cat >"$fb_dir/root/firebird.conf" <<CONF
# A private test instance: only this folder, only 127.0.0.1.
ServerMode = Super
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $fb_dir/security3.fdb
UdfAccess = None
CONF
  : >"$fb_dir/root/databases.conf"
}

fbserver_start() {
  fb_dir=$1
  mkdir -p "$fb_dir/root" "$fb_dir/lock"
  fb_admin_pw=$(fb_secret)
  _fb_configure 0
  printf "create database '%s' user SYSDBA;\ninput %s;\n" "$fb_dir/security3.fdb" "$fb_security_sql" >"$fb_dir/security.sql"
  _fb_admin isql-fb -q -bail -user SYSDBA -i "$fb_dir/security.sql" >/dev/null || return 1
  printf "create user SYSDBA password '%s';\ncommit;\n" "$fb_admin_pw" >"$fb_dir/users.sql"
  _fb_admin isql-fb -q -bail -user SYSDBA -i "$fb_dir/users.sql" "$fb_dir/security3.fdb" || return 1
  rm -f "$fb_dir/users.sql"
  # A free port: one nobody listens on; another process can still take it before the server
  # binds, so a server that dies at start is tried again on another port.
  local attempt
  for attempt in 1 2 3 4 5; do
    fb_port=$((20000 + RANDOM % 40000))
    _fb_port_open "$fb_port" && continue
    _fb_configure "$fb_port"
    FIREBIRD=$fb_dir/root FIREBIRD_LOCK=$fb_dir/lock "$fb_server" >"$fb_dir/server.log" 2>&1 &  # $! is the server itself
    fb_pid=$!
    for _ in $(seq 50); do
      _fb_port_open "$fb_port" && break
      kill -0 "$fb_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -0 "$fb_pid" 2>/dev/null && _fb_port_open "$fb_port" && return 0
    fbserver_stop >/dev/null
  done
  return 1
}

# Firebird 3's server does not always act on SIGTERM (about one time in three here, more often
# right after a client left); what it has not ended on it within 5 s is killed.
fbserver_stop() {
  [[ -n $fb_pid ]] || return 0
  kill -CONT "$fb_pid" 2>/dev/null || true
  if kill "$fb_pid" 2>/dev/null; then
    for _ in $(seq 25); do kill -0 "$fb_pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$fb_pid" 2>/dev/null; then
      kill -KILL "$fb_pid" 2>/dev/null
      echo "killed after SIGTERM was ignored"
    else
      echo "ended on SIGTERM"
    fi
  fi
  wait "$fb_pid" 2>/dev/null || true
  fb_pid=
}
