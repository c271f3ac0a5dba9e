#!/usr/bin/env bash
# Reading aloud through the real speech engine, driven by tests/speech_probe through the program's
# own speaker: a private speech-dispatcher with its espeak-ng module, playing to a private
# PulseAudio's null sink, which plays in real time as a sound card does (no sound card needed);
# parec records it into a raw file. The output must be paced: the engine synthesizes far faster
# than it speaks, so with an output that takes audio as fast as it comes a whole question is
# written before any stop can arrive, and the audio would measure the machine, not the stop.
# The speaker must have a Polish voice, a question of the bank must be spoken (begun, ended,
# audio in the recording) and stop() must end a long text well before its end; the learning
# screen on the shipped bank must read its question on R and fall silent on a move (→). Then,
# with no speech-dispatcher to reach or start, the speaker is silent and prints nothing; and with
# one that never answers, the program still ends.
# The servers have their own configuration, sockets and runtime folders in a temporary folder,
# never the user's or the system's; the processes they start are ended and the folder removed.
# Usage: speech.sh BUILD_DIR.  Skipped without speech-dispatcher and its espeak-ng module and
# PulseAudio output, PulseAudio and parec, Qt's speechd plugin or espeak-ng's Polish data
# (scripts/deps.sh installs them).
set -euo pipefail
build=$(cd "${1:?usage: speech.sh BUILD_DIR}" && pwd)
probe=$build/tests/speech_probe
[[ -x $probe ]] || { echo "speech: build speech_probe first"; exit 1; }
skip() { echo "skipped: $*"; exit 77; }
has() { compgen -G "$1" >/dev/null; }
command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is missing"
[[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]] || skip "speech-dispatcher-espeak-ng is missing"
has '/usr/lib/*/speech-dispatcher/spd_pulse.so' || skip "speech-dispatcher's PulseAudio output is missing"
command -v pulseaudio >/dev/null || skip "pulseaudio is missing"
command -v parec >/dev/null || skip "parec (pulseaudio-utils) is missing"
has '/usr/lib/*/qt6/plugins/texttospeech/libqtexttospeech_speechd.so' || skip "qt6-speech-speechd-plugin is missing"
has '/usr/lib/*/espeak-ng-data/pl_dict' || skip "espeak-ng has no Polish"

work=$(mktemp -d)
server= sound= recorder=
cleanup() {
  set +e
  local group
  # Each server leads a process group of its own, which holds it and what it started.
  for group in "$server" "$recorder" "$sound"; do
    [[ -n $group ]] || continue
    kill -TERM -- "-$group" 2>/dev/null
    for _ in $(seq 50); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$group" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -f $work/log/speech-dispatcher.log ]] && tail -n 20 "$work/log/speech-dispatcher.log" | sed 's/^/  server: /'
  [[ -f $work/log/pulse.log ]] && tail -n 10 "$work/log/pulse.log" | sed 's/^/  sound: /'
  exit 1
}
# Waits up to 30 s until the command after PID NAME LOG holds; fails should that process end
# first (showing the end of LOG) or the wait run out.
await_start() {
  local pid=$1 name=$2 log=$3
  shift 3
  for _ in $(seq 300); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "$name ended at start: $(tail -n 5 "$log")"
    sleep 0.1
  done
  fail "$name did not start"
}

mkdir -p "$work/conf/modules" "$work/run" "$work/home" "$work/log" "$work/pulse"
chmod 700 "$work/run" "$work/pulse"
sock=$work/run/speechd.sock
sink=$work/speech.raw
pulse=$work/pulse/native
# Every PulseAudio client here, and the server, keep to this folder.
export PULSE_SERVER=unix:$pulse PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse \
  PULSE_COOKIE=$work/pulse/cookie
cat >"$work/conf/speechd.conf" <<EOF
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
Timeout 0
LogLevel 3
EOF
: >"$work/conf/modules/espeak-ng.conf"  # the module's defaults

# The sound card: a null sink in the engine's own format, so that the recording holds the
# engine's samples as they were played; only this folder's socket, no other configuration.
HOME=$work/home XDG_RUNTIME_DIR=$work/pulse XDG_CONFIG_HOME=$work/home/.config \
  setsid pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --realtime=no --high-priority=no \
  --use-pid-file=no --disable-shm=yes --log-target="file:$work/log/pulse.log" \
  -L "module-native-protocol-unix socket=$pulse auth-anonymous=1" \
  -L "module-null-sink sink_name=trasolin_sink rate=22050 channels=1 format=s16le" \
  </dev/null >"$work/pulse.out" 2>&1 &
sound=$!
await_start "$sound" pulseaudio "$work/pulse.out" test -S "$pulse"
# The recording runs all the time, silence included, from before the engine starts.
HOME=$work/home XDG_RUNTIME_DIR=$work/pulse XDG_CONFIG_HOME=$work/home/.config \
  setsid parec -d trasolin_sink.monitor --raw --format=s16le --rate=22050 --channels=1 --latency-msec=20 \
  </dev/null >"$sink" 2>"$work/parec.err" &
recorder=$!
await_start "$recorder" parec "$work/parec.err" test -s "$sink"

# In a session of its own, so that its process group holds it and its module and nothing else.
HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  setsid speech-dispatcher --run-single --timeout 0 --config-dir "$work/conf" --log-dir "$work/log" \
  --communication-method unix_socket --socket-path "$sock" --pid-file "$work/run/speechd.pid" \
  >"$work/server.out" 2>&1 &
server=$!
listening() { grep -qs "waiting for clients" "$work/log/speech-dispatcher.log" && [[ -S $sock ]]; }
await_start "$server" speech-dispatcher "$work/server.out" listening
[[ $(ps -o pgid= -p "$server" | tr -d ' ') == "$server" ]] || fail "speech-dispatcher is not in a process group of its own"

# No run below may start a speech-dispatcher of its own (libspeechd would otherwise try).
export SPEECHD_CMD=$work/no-speech-dispatcher
# Under AddressSanitizer (scripts/test-asan.sh): libspeechd reads the 13 000 voices with strstr
# over its growing reply, and ASan's strstr measures the whole reply every time, which turns
# seconds into many minutes. Our code calls no strstr, so it loses no check.
if [[ -n ${ASAN_OPTIONS:-} ]]; then export ASAN_OPTIONS=$ASAN_OPTIONS:intercept_strstr=0; fi
value() { sed -n "s/^$1=//p" <<<"$out"; }

# 1. The real engine: a Polish voice, a question spoken, a long text stopped; then the learning
# screen on the shipped bank reads its first question on R and stops on a move.
bank=$build/run/baza/WERTOLA.FDB
[[ -f $bank ]] || fail "no question bank at $bank: build the program first"
out=$(SPEECHD_ADDRESS=unix_socket:$sock PROBE_SINK=$sink PROBE_BANK=$bank QT_QPA_PLATFORM=offscreen \
  timeout 240 "$probe" 2>"$work/probe.err") ||
  fail "speech_probe ended with $?: $out $(cat "$work/probe.err")"
echo "$out"
[[ -s $work/probe.err ]] && sed 's/^/  stderr: /' "$work/probe.err"
[[ $(value available) == 1 ]] || fail "the speaker is not available with speech-dispatcher running"
[[ $(value voice) == Polish ]] || fail "the voice is '$(value voice)', not espeak-ng's plain Polish voice"
[[ $(value question_started) == 1 && $(value question_ended) == 1 ]] ||
  fail "the question did not start and end"
[[ $(value speaking_after_end) == 0 ]] || fail "the speaker still says it is speaking after the end"
# Audio in the recording: over a second of 16-bit samples at 22 050 Hz, and not silence.
(($(value question_bytes) > 44100)) || fail "the question left only $(value question_bytes) bytes of audio"
(($(value question_peak) > 1000)) || fail "the question's audio is silent (peak $(value question_peak))"
[[ $(value long_started) == 1 && $(value long_ended) == 1 ]] || fail "the long text did not start, or stop() did not end it"
[[ $(value speaking_after_stop) == 0 ]] || fail "the speaker still says it is speaking after stop()"
(($(value long_bytes) * 4 < $(value long_full_bytes))) ||
  fail "the stopped text left $(value long_bytes) bytes of its $(value long_full_bytes)"
echo "ok: a Polish question spoken ($(value question_bytes) bytes of audio), a long text stopped after $(value long_bytes) of $(value long_full_bytes)"
[[ $(value screen_button) == 1 ]] || fail "the learning screen shows no speaker button with speech-dispatcher running"
[[ $(value screen_started) == 1 ]] || fail "R on the learning screen did not start reading"
[[ $(value screen_ended) == 1 && $(value speaking_after_move) == 0 ]] || fail "a move on the learning screen did not end the reading"
# An end reported by the engine proves no stop (one came while a reading went on to its last
# word), so the audio tells: cut by the move, the reading said well under the whole question.
(($(value screen_bytes) * 2 < $(value screen_full_bytes))) ||
  fail "the reading cut by the move left $(value screen_bytes) bytes of the question's $(value screen_full_bytes)"
(($(value screen_bytes) > 0)) || fail "R on the learning screen produced no audio"
(($(value screen_bytes_after_move) == 0)) || fail "audio went on after the move: $(value screen_bytes_after_move) bytes"
echo "ok: the learning screen read its question on R ($(value screen_bytes) bytes of audio) and stopped on a move"

# 2. No speech-dispatcher to reach or start: silent, and nothing printed.
out=$(SPEECHD_ADDRESS=unix_socket:$work/none/speechd.sock timeout 60 "$probe" 2>"$work/none.err") ||
  fail "speech_probe without speech-dispatcher ended with $?"
echo "$out"
[[ $(value available) == 0 ]] || fail "the speaker says it can read without speech-dispatcher"
[[ ! -s $work/none.err ]] || fail "without speech-dispatcher the program printed: $(cat "$work/none.err")"
echo "ok: without speech-dispatcher the speaker is silent and nothing is printed"

# 3. A speech-dispatcher that takes the connection and never answers: the program still ends.
rc=0
out=$(timeout 60 "$probe" --unanswered "$work/run/mute.sock" 2>"$work/mute.err") || rc=$?
echo "$out"
((rc != 124)) || fail "the program hung at its end waiting for a speech-dispatcher that does not answer"
((rc == 0)) || fail "speech_probe --unanswered ended with $rc"
[[ $(value available) == 0 && ! -s $work/mute.err ]] || fail "with an unanswering engine: $out $(cat "$work/mute.err")"
echo "ok: an engine that never answers holds up nothing"
