#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the real program within 3 s at every screen, through its own
# orderly quit (exit status 0: the screens unwind, the connection detaches, the engine shuts
# down), and the next start opens the database again. The program runs in a private X display
# and is driven by clicks at window positions, with the shipped bank in a copy of the run folder.
# Usage: signals.sh BUILD_DIR.  Needs Xvfb and xdotool (scripts/deps.sh); skipped without them.
set -euo pipefail
build=$(cd "${1:?usage: signals.sh BUILD_DIR}" && pwd)
[[ -x $build/run/trasolin && -f $build/run/baza/WERTOLA.FDB ]] ||
  { echo "signals: build the program and the run folder first"; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "skipped: needs Xvfb and xdotool"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/xserver.sh"

work=$(mktemp -d)
pid=
cleanup() {
  main_shell || return 0
  set +e  # a program already gone must not end the cleanup before its X server
  [[ -n $pid ]] && { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  xserver_stop
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/run" "$work/run"
# A home of its own: settings, the engine's private configuration and its lock folder, shared
# by every start below so that each one meets what the one before left behind.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME XDG_CACHE_HOME FIREBIRD FIREBIRD_LOCK
export QT_QPA_PLATFORM=xcb

xserver_start "$work" || { echo "FAIL: no private X server"; exit 1; }

fail() { echo "FAIL: $*"; [[ -s $work/out.log ]] && sed 's/^/  program: /' "$work/out.log"; exit 1; }

windows() { visible_windows --pid "$pid" | cut -d' ' -f2; }  # "WxH" of every visible window of the program
window() { window_of_size "$1" --pid "$pid"; }                # the id of the visible window of that size
await() {  # waits up to 15 s for a window of that size, then for the screen to settle
  for _ in $(seq 75); do [[ -n $(window "$1") ]] && { sleep 0.3; return; }; sleep 0.2; done
  fail "no $1 window ($2); windows: $(windows | tr '\n' ' ')"
}
click() {  # left click at X,Y inside the window of size $1
  local id
  id=$(window "$1")
  [[ -n $id ]] || fail "no $1 window to click"
  xdotool mousemove --window "$id" "$2" "$3" click 1
  sleep 0.3
}

start=377x432 panel=1016x693 results=890x500
start() {
  (cd "$work/run" && exec ./trasolin >"$work/out.log" 2>&1) &
  pid=$!
  await $start "start screen"
}
exam() {  # the bicycle card's Test; the exam shows its first question over the start screen
  click $start 73 111
  await $panel "exam"
  [[ $(windows | sort | tr '\n' ' ') == "1016x693 377x432 " ]] ||
    fail "the exam did not start cleanly; windows: $(windows | tr '\n' ' ')"
}
results() { exam; click $panel 903 341; await $results "results"; }
review() { results; click $results 489 26; await $panel "review"; }
learning() { click $start 73 151; await $panel "learning"; }

# Sends the signal and waits up to 3 s for the program to end by itself.
ends() {
  local signal=$1 where=$2 t0 rc
  t0=$(date +%s%N)
  kill -"$signal" "$pid"
  end_within "$pid" 3
  rc=$ended_rc
  pid=
  local ms=$((($(date +%s%N) - t0) / 1000000))
  [[ $rc -ne 137 ]] || fail "SIG$signal $where: still running after 3 s"
  [[ $rc -eq 0 ]] || fail "SIG$signal $where: exit status $rc, not the program's own quit"
  echo "ok: SIG$signal $where: ended in $ms ms"
}

start; ends TERM "at the start screen"
start; exam; ends TERM "in an exam"
start; exam; ends INT "in an exam"
start; learning; ends TERM "in learning"
start; results; ends HUP "at the results"
start; review; ends TERM "in the review"
start; results; click $results 760 461; await $start "back at the start"; ends TERM "at the start screen after an exam"
start; exam; echo "ok: the next start opens the database"; ends TERM "in an exam"

# The session ending: SIGTERM and the X server going away at once, so the X connection may
# break while the program quits. It ends within 3 s, however it ends, and leaves no lock that
# would hang the next start.
start; learning
t0=$(date +%s%N)
kill -TERM "$pid"; xserver_stop
end_within "$pid" 3
pid=
[[ $ended_rc -ne 137 ]] || fail "SIGTERM with the X server gone, in learning: still running after 3 s"
echo "ok: SIGTERM with the X server gone, in learning: ended in $((($(date +%s%N) - t0) / 1000000)) ms"
xserver_start "$work" || fail "no private X server after the last one went"
start; exam; echo "ok: the next start after that opens the database"; ends TERM "in an exam"
