# The one way the script tests run a private X server and the processes they start. Source it.
#
#   xserver_start DIR [WxH]  starts Xvfb on a display it picks itself (no race for a free one),
#                            with -noreset (a client leaving never resets it, so the next client
#                            always finds it), and returns once a client has reached it; exports
#                            DISPLAY. Its display file and log go to DIR.
#   xserver_stop             stops it and waits for it, by its own process id; safe when none runs.
#   end_within PID SECONDS   waits for that child of this shell to end, kills it after SECONDS;
#                            sets `ended_rc` (137 when it had to be killed). No watchdog process:
#                            a killed subshell would run the caller's EXIT trap.
#   main_shell               true only in the script's own shell: an EXIT trap starts with
#                            `main_shell || return 0`, so a subshell that ends never runs it.
#   visible_windows ARGS...  "ID WxH" (the client size) of every visible window that
#                            `xdotool search ARGS` finds (--pid PID, --name ''), one a line.
#   window_of_size WxH ARGS... the id of such a window of that size; nothing when none is.
# Needs Xvfb and xdotool (scripts/deps.sh).

xserver_pid=
xserver_log=
_main_shell_pid=$BASHPID

main_shell() { [[ $BASHPID == "$_main_shell_pid" ]]; }

xserver_start() {
  local dir=${1:?xserver_start DIR [WxH]} size=${2:-1280x1024} file n=
  file=$dir/xserver.display
  xserver_log=$dir/xserver.log
  : >"$file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$file" >"$xserver_log" 2>&1 &
  xserver_pid=$!
  # The number comes, with its line end, once the server takes clients. Generous: a slow start
  # on a busy machine is no failure.
  for _ in $(seq 600); do
    read -r n <"$file" && [[ $n =~ ^[0-9]+$ ]] && break
    n=
    kill -0 "$xserver_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $n ]]; then
    echo "Xvfb did not start: $(cat "$xserver_log")" >&2
    xserver_stop
    return 1
  fi
  export DISPLAY=":$n"
  for _ in $(seq 300); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no client reaches the X server on $DISPLAY: $(cat "$xserver_log")" >&2
  xserver_stop
  return 1
}

xserver_stop() {
  [[ -n $xserver_pid ]] || return 0
  kill "$xserver_pid" 2>/dev/null || true
  end_within "$xserver_pid" 10
  xserver_pid=
}

end_within() {
  local pid=$1 limit=$2 i
  for ((i = 0; i < limit * 20; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  ended_rc=0
  wait "$pid" 2>/dev/null || ended_rc=$?
}

visible_windows() {
  local id
  for id in $(xdotool search --onlyvisible "$@" 2>/dev/null); do
    echo "$id $(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p')"
  done
}

window_of_size() {
  local size=$1
  shift
  visible_windows "$@" | awk -v size="$size" '$2 == size && !found { print $1; found = 1 }'
}
