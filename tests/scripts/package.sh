#!/usr/bin/env bash
# The Debian package as a school gets it. CPack builds it into a temporary folder; lintian
# (no errors), desktop-file-validate and appstreamcli check it; unpacked with dpkg -x into a
# temporary root it answers --version and --help, its trasolin-dbprobe reads the shipped bank,
# and, started with its menu entry's command as a second OS user (nobody, not root) with a fresh
# home under a private Xvfb, it shows the start screen and starts a bicycle-card exam while its
# data folder stays byte-identical.
# Usage: package.sh BUILD_DIR.  The run as a second user needs root; without it, it is skipped.
set -euo pipefail
build=$(cd "${1:?usage: package.sh BUILD_DIR}" && pwd)
app_id=pl.trasolin.Trasolin
[[ -f $build/CPackConfig.cmake ]] || { echo "package: configure the build first"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/xserver.sh"

work=$(mktemp -d -t trasolin-package.XXXXXX)
chmod 755 "$work"
apid=
cleanup() {
  main_shell || return 0
  set +e  # a step that finds nothing to stop must not end the cleanup before the X server
  if [[ -n $apid ]]; then
    pkill -KILL -P "$apid" 2>/dev/null
    end_within "$apid" 5
  fi
  xserver_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. Build the package (a folder of its own, so a `make package` beside this run is not disturbed).
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/cpack/trasolin_*_amd64.deb)
deb=${debs[0]}
[[ -f $deb ]] || fail "no trasolin_<version>_amd64.deb: $(ls "$work/cpack")"
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "trasolin_${version}_amd64.deb" ]] || fail "package file name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6svg6 libfbclient2 firebird3.0-server-core libturbojpeg0 \
  fonts-liberation2 qt6-translations-l10n libc6; do
  [[ ",$depends," =~ [,\ ]$need[\ ,\(] ]] || fail "Depends lacks $need: $depends"
done
echo "ok: $(basename "$deb") depends on $depends"
# The voice that reads aloud is recommended: a school without it still installs and runs the program.
recommends=$(dpkg-deb -f "$deb" Recommends)
for want in speech-dispatcher speech-dispatcher-espeak-ng qt6-speech-speechd-plugin; do
  [[ ",$recommends," =~ [,\ ]$want[\ ,\(] ]] || fail "Recommends lacks $want: $recommends"
  if [[ ",$depends," =~ [,\ ]$want[\ ,\(] ]]; then fail "Depends names $want, which is only recommended"; fi
done
echo "ok: it recommends $recommends"

# 2. The validators.
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
sed 's/^/lintian: /' "$work/lintian.log"
grep -q '^E: ' "$work/lintian.log" && fail "lintian reports errors"
! grep -qE '^(internal error|.*[Ee]rror: )' "$work/lintian.log" || fail "lintian did not run cleanly"
echo "ok: lintian reports no errors"

root=$work/root
dpkg -x "$deb" "$root"
chmod 755 "$root"
desktop=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Education;' "$desktop" && grep -q '^Name\[pl\]=' "$desktop" && grep -q '^Comment\[pl\]=' "$desktop" ||
  fail "the menu entry lacks the Education category or its Polish name and comment"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon"
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [[ $(file -b "$png" 2>/dev/null) == "PNG image data, $size x $size,"* ]] || fail "icon $png: $(file -b "$png" 2>&1)"
done
echo "ok: the menu entry, the AppStream metainfo and the icons validate"

# 3. The command on the PATH: version and help, without a display.
export PATH="$root/usr/bin:$PATH"
[[ $(env -u DISPLAY trasolin --version) == "Trasolin $version" ]] || fail "trasolin --version: $(trasolin --version 2>&1)"
env -u DISPLAY trasolin --help | grep -q -- '--baza' || fail "trasolin --help does not tell --baza"
env -u DISPLAY trasolin --nie-ma-takiej 2>/dev/null && fail "an unknown option was accepted"
echo "ok: trasolin --version says $version, --help tells --baza"
# The administrator's check of a database, as the README gives it: the shipped bank when none is
# named (settings of a fresh account), and the reads of an exam with --draw.
probe_env=(env -u DISPLAY -u TRASOLIN_DATABASE XDG_CONFIG_HOME="$work/probe-config")
count=$("${probe_env[@]}" trasolin-dbprobe) || fail "trasolin-dbprobe: $count"
[[ $count =~ ^[0-9]+$ && $count -gt 0 ]] || fail "trasolin-dbprobe printed '$count', not the number of questions"
drawn=$(cd "$work" && "${probe_env[@]}" trasolin-dbprobe root/usr/share/trasolin/baza/WERTOLA.FDB --draw) ||
  fail "trasolin-dbprobe --draw: $drawn"
grep -qx "questions $count" <<<"$drawn" && grep -qx 'bicycle draw 15' <<<"$drawn" && grep -qx 'moped draw 20' <<<"$drawn" ||
  fail "trasolin-dbprobe --draw with a relative path: $drawn"
echo "ok: trasolin-dbprobe counts $count questions and draws both cards"

# 4. A second OS user with a fresh home starts it from the menu entry under Xvfb.
if [[ $(id -u) -ne 0 ]] || ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null; then
  echo "skipped: a second OS user needs root and the user nobody"
  exit 0
fi
data=$root/usr/share/trasolin
snapshot() { (cd "$data" && find . -printf '%y %m %s %p\n' | sort && find . -type f -exec sha256sum {} + | sort); }
snapshot >"$work/before"
home=$work/home
mkdir -m 700 "$home"
chown nobody "$home"

# The second user must reach the server before the program starts (the server takes local
# clients of any user and never resets, so once it answers it keeps answering).
xserver_start "$work" || fail "no private X server"
answers() { runuser -u nobody -- env -i DISPLAY="$DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1; }
for _ in $(seq 100); do answers && break; sleep 0.1; done
answers || fail "the X server on $DISPLAY does not answer the user nobody: $(cat "$xserver_log")"

exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
(cd / && exec runuser -u nobody -- env -i HOME="$home" PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 $exec_cmd) \
  >"$work/app.log" 2>&1 &
apid=$!

window() { window_of_size "$1" --name ''; }  # a visible window of client size $1 on the private display
await() {  # waits up to $3 tenths of a second (default 300)
  local id
  for _ in $(seq "${3:-300}"); do
    id=$(window "$1")
    [[ -n $id ]] && { echo "$id"; return; }
    kill -0 "$apid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no $2 window ($1): $(cat "$work/app.log")"
}
start=$(await 377x432 "start screen") || exit 1
owner=$(ps -o user= -p "$(xdotool getwindowpid "$start")")
[[ $owner == nobody ]] || fail "the program runs as '$owner', not as nobody"
echo "ok: the start screen shows, the program runs as nobody"
# The bicycle card's Test button. On a busy machine a click that comes while the window is
# still settling can be lost; one more click cannot open a second exam (the exam is modal).
sleep 1
exam=
for _ in 1 2 3; do
  xdotool mousemove --window "$start" 73 111 click 1
  exam=$(window 1016x693)
  for _ in $(seq 100); do [[ -n $exam ]] && break; sleep 0.1; exam=$(window 1016x693); done
  [[ -n $exam ]] && break
done
[[ -n $exam ]] || fail "no bicycle exam window (1016x693) after clicking Test: $(cat "$work/app.log")"
echo "ok: a bicycle-card exam starts"

# Ended hard: how the program takes SIGTERM is not what this checks.
kill -KILL "$(xdotool getwindowpid "$start")"
end_within "$apid" 10
apid=
snapshot >"$work/after"
diff "$work/before" "$work/after" >/dev/null || fail "the data folder changed: $(diff "$work/before" "$work/after")"
echo "ok: the data folder is byte-identical after the run"
