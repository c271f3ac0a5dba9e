#!/usr/bin/env bash
# A teacher's exam day, the whole way through the real program in a private X display, by
# clicks at window positions and keys, on a private Firebird server on loopback set up as the
# README tells a school:
#  1. the class results database made on the server by its administrator (--utworz-wyniki, with
#     the answer keys of the walk's bank), the users UCZEN and NAUCZYCIEL created;
#  2. the teacher (--nauczyciel) logs in with the password, imports the class list, a
#     Windows-1250 CSV, by the file dialog, and opens the class's exam;
#  3. three pupils sit exams one after another, each choosing class and name on "Kto pisze
#     egzamin?": two answer every question right, one every question wrong; a fourth, not on
#     the list, starts the program while the server does not answer, sits the exam on the copy
#     of the bank an earlier start left on the computer, and sends it again once the server
#     answers;
#  4. the teacher closes the exam; a pupil who sits one then is told before and after that it is
#     a practice exam, which the record does not take;
#  5. the teacher prints the exam record (to the default printer and as a PDF file) and the
#     certificates of two pupils ticked in the table, to the cups-pdf queue.
# The record kept as PDF must name the four pupils with the server's verdicts, and the queue
# must give the record's job and two certificates' jobs. The walk's bank is the shipped one with
# every key set to A, so the script knows the right answers; the program cannot tell. It lies
# on the same server, read by a user of its own.
# Usage: class_day.sh BUILD_DIR [SHOTS_DIR].  With SHOTS_DIR the screens are saved there as PNG.
# Needs Xvfb, xdotool, ImageMagick, firebird3.0-server and CUPS with a cups-pdf queue
# (scripts/deps.sh); skipped without them, or without root where CUPS needs setting up.
set -euo pipefail
build=$(cd "${1:?usage: class_day.sh BUILD_DIR [SHOTS_DIR]}" && pwd)
shots=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
program=$build/run/trasolin
[[ -x $program && -x $build/tools/bankbuild ]] || { echo "class_day: build the program and bankbuild first"; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
source "$here/lib/xserver.sh"
source "$here/lib/cups.sh"
source "$here/lib/fbserver.sh"
fbserver_available || { echo "skipped: needs firebird3.0-server"; exit 77; }
cups_ready

work=$(mktemp -d)
pid=
cleanup() {
  main_shell || return 0
  set +e
  [[ -n $pid ]] && { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
  xserver_stop
  fbserver_stop >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -s $work/out.log ]] && sed 's/^/  program: /' "$work/out.log"
  [[ -n $fb_pid ]] && kill -CONT "$fb_pid" 2>/dev/null
  [[ -n $pid ]] && import -window root "$work/last.png" 2>/dev/null && [[ -n $shots ]] && cp "$work/last.png" "$shots/dzien-egzaminu-blad.png"
  exit 1
}

# The bank, the class database and the school's settings, all in the work folder.
cp -r "$source_dir/bank" "$work/bank"
sed -i 's/^poprawne: .*/poprawne: A/' "$work/bank"/pytania/*.txt
QT_QPA_PLATFORM=offscreen "$build/tools/bankbuild" "$work/bank" "$work/bank.fdb" >/dev/null 2>&1 ||
  fail "the walk's bank was not built"
fbserver_start "$work/fb" || fail "the Firebird server did not start"
mkdir -p "$work/srv"
results=localhost/$fb_port:$work/srv/WYNIKI.FDB
pupil_pw=$(fb_secret)
teacher_pw=$(fb_secret)
bank_pw=$(fb_secret)
fb_remote env ISC_USER=SYSDBA ISC_PASSWORD="$fb_admin_pw" "$program" --utworz-wyniki "$results" --baza "$work/bank.fdb" \
  >"$work/out.log" 2>&1 || fail "--utworz-wyniki failed"
grep -q "klucze odpowiedzi" "$work/out.log" || fail "--utworz-wyniki loaded no keys"
fb_remote isql-fb -q -bail -user SYSDBA -password "$fb_admin_pw" "$results" >>"$work/out.log" 2>&1 <<SQL || fail "creating the users"
create user UCZEN password '$pupil_pw';
create user NAUCZYCIEL password '$teacher_pw';
create user TRASOLIN password '$bank_pw';
commit;
SQL
mkdir -p "$work/home" "$work/config/Trasolin" "$work/data"
printf 'Szkoła Podstawowa nr 3\nul. Szkolna 1, 00-001 Warszawa\n' >"$work/szkola.txt"
cat >"$work/config/Trasolin/Trasolin.ini" <<EOF
[database]
location=localhost/$fb_port:$work/bank.fdb
user_name=TRASOLIN
password=$bank_pw
[results]
location=$results
user_name=UCZEN
password=$pupil_pw
[certificate]
school_file=$work/szkola.txt
EOF
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM
# The class list as a school's spreadsheet saves it: semicolons, Windows-1250.
printf '%s\r\n' 'Imię;Nazwisko;Data urodzenia;Adres;Płeć' \
  'Jan;Kowalski;12.03.2014;Warszawa, ul. Polna 2;M' \
  'Ewa;Nowak;30.11.2013;Warszawa, ul. Leśna 7;K' \
  'Zuzanna;Wróbel;05.06.2014;Warszawa, ul. Łąkowa 11;K' | iconv -f UTF-8 -t CP1250 >"$work/home/5a.csv"

xserver_start "$work" || fail "no X server"

start() {
  (cd "$build/run" && exec "$program" "$@") >>"$work/out.log" 2>&1 &
  pid=$!
  last_dialog=  # a new client may be given the window ids of one gone
}
ended() {
  end_within "$pid" 10
  [[ $ended_rc -eq 0 ]] || fail "the program ended with $ended_rc"
  pid=
}
# Waits for a visible window of the program with that client size; its id goes to `wid`.
need() {
  for _ in $(seq 100); do
    wid=$(window_of_size "$1" --pid "$pid")
    [[ -n $wid ]] && return
    kill -0 "$pid" 2>/dev/null || fail "the program ended before $2"
    sleep 0.2
  done
  fail "no $1 window: $2"
}
# A new dialog of the program (a message box, a file dialog): a window of none of the sizes
# given and not the dialog before, which may still be closing, nor the progress of printing the
# certificates, which comes and goes by itself. It gets the focus.
last_dialog=
dialog() {
  local id size
  for _ in $(seq 100); do
    while read -r id size; do
      [[ $id != "$last_dialog" && -n $size && " $* " != *" $size "* ]] || continue
      [[ $(xdotool getwindowname "$id" 2>/dev/null) != Drukowanie* ]] || continue
      last_dialog=$id
      xdotool windowfocus --sync "$id" 2>/dev/null
      sleep 0.3
      return
    done < <(visible_windows --pid "$pid")
    kill -0 "$pid" 2>/dev/null || fail "the program ended while a dialog was awaited"
    sleep 0.2
  done
  fail "no dialog came"
}
click() {
  need "$1" "a click at $2,$3"
  xdotool mousemove --window "$wid" "$2" "$3" click 1
  sleep 0.4
}
keys() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}
typed() {
  xdotool type --delay 40 "$1"
  sleep 0.3
}
shot() {
  [[ -n $shots ]] || return 0
  need "$1" "the screenshot $2"
  import -window "$wid" "$shots/$2" && echo "saved $shots/$2"
}

teacher_login() {
  start --nauczyciel
  need 440x196 "the teacher's login"
  xdotool windowfocus --sync "$wid"
  typed "$teacher_pw"
  keys Return
  need 1016x693 "the teacher's screen"
  sleep 0.5
}

# 2. The class list imported, and the class's exam opened (both cards, 45 minutes).
teacher_login
click 1016x693 190 69
typed "5a"
keys Return
click 1016x693 430 69
dialog 1016x693
typed "$work/home/5a.csv"
keys Return
dialog 1016x693
keys Return  # "Wczytano listę klasy 5a: uczniów 3."
click 1016x693 520 139  # Otwórz egzamin
shot 1016x693 dzien-egzaminu-1-lista.png
click 1016x693 892 658
ended
echo "ok: the teacher imported the class list and opened the exam"

# 3. Three pupils on the list: the bicycle card, the moped card, the bicycle card again. Then a
#    fourth, not on the list, while the class database cannot be reached: class and name typed,
#    the result kept waiting, and sent by "Wyślij ponownie" once it can be (the record below
#    must hold it).
exam_to_results() {  # TEST_BUTTON_X QUESTIONS ANSWER NAME_STEPS...
  local button=$1 questions=$2 answer=$3
  shift 3
  start
  click 377x432 "$button" 111
  need 440x262 "Kto pisze egzamin?"
  xdotool windowfocus --sync "$wid"
  click 440x262 287 71
  typed "5a"
  keys Tab
  "$@"
  [[ -z $chooser_shot ]] || { shot 440x262 "$chooser_shot"; chooser_shot=; }
  click 440x262 111 224
  need 1016x693 "the exam"
  sleep 0.5
  for _ in $(seq "$questions"); do keys "$answer" Right; done
  keys z
  dialog 1016x693 377x432
  keys shift+Tab space  # Tak
  need 890x500 "the results"
  sleep 1
}
leave() {
  click 890x500 760 461
  click 377x432 305 407
  ended
}
listed() { for _ in $(seq "$1"); do keys Down; done; }
chooser_shot=dzien-egzaminu-2-uczen.png
exam_to_results 73 15 a listed 1
shot 890x500 dzien-egzaminu-3-wynik.png
leave
exam_to_results 297 20 a listed 2
leave
exam_to_results 73 15 b listed 3
leave
echo "ok: three pupils sat their exams"

compgen -G "$work/home/.cache/Trasolin/Trasolin/baza-*.fdb" >/dev/null || fail "no start left a copy of the bank"
kill -STOP "$fb_pid"  # a server that does not answer, as with a pulled cable
exam_to_results 73 15 a typed "Lis Adam"
shot 890x500 dzien-egzaminu-3-czeka.png
kill -CONT "$fb_pid"
click 890x500 648 400  # Wyślij ponownie
leave
echo "ok: a pupil not on the list sat an exam on the bank's copy while the server did not answer, and sent it after"

# 4. The exam closed; a pupil who sits one now sits a practice exam, which the record keeps out:
#    Wróbel Zuzanna answers every question right this time, and stays failed in the record.
teacher_login
click 1016x693 692 139  # Zamknij egzamin
click 1016x693 892 658
ended
chooser_shot=dzien-egzaminu-5-probny.png
exam_to_results 73 15 a listed 3
shot 890x500 dzien-egzaminu-5-probny-wynik.png
leave
echo "ok: the exam closed, a pupil sat a practice exam"

# 5. The record and two certificates.
stamp=$work/stamp
touch "$stamp"
sleep 1
teacher_login
click 1016x693 180 256  # Wróbel Zuzanna's row
click 1016x693 880 27   # Egzaminy ucznia…
need 960x440 "the pupil's exams"
shot 960x440 dzien-egzaminu-4-egzaminy-ucznia.png
keys Escape
click 1016x693 27 196   # Kowalski Jan's tick
click 1016x693 27 226   # Nowak Ewa's
click 1016x693 136 658  # Drukuj protokół
dialog 1016x693         # where to keep it as PDF
xdotool key ctrl+a
typed "$work/home/protokol.pdf"
keys Return
dialog 1016x693
keys Return  # "Protokół wysłano do drukarki. Zapisano go w pliku …"
click 1016x693 392 658  # Drukuj zaświadczenia
dialog 1016x693
keys Return  # "Wydrukowano zaświadczenia: …"
shot 1016x693 dzien-egzaminu-4-klasa.png
keys alt+o  # Zakończ (Escape would ask first)
ended

[[ -f $work/home/protokol.pdf ]] || fail "the exam record was not kept as PDF"
record=$(pdftotext -layout "$work/home/protokol.pdf" -)
grep -q "PROTOKÓŁ EGZAMINU TEORETYCZNEGO" <<<"$record" || fail "the kept file is no exam record: $record"
for line in "Kowalski Jan.*zaliczony" "Nowak Ewa.*zaliczony" "Wróbel Zuzanna.*niezaliczony" "Lis Adam.*zaliczony"; do
  grep -q "$line" <<<"$record" || fail "the record lacks '$line': $record"
done
grep "Kowalski Jan\|Nowak Ewa\|Lis Adam" <<<"$record" | grep -q niezaliczony && fail "a pupil who passed is recorded failed: $record"
# The server's own rows: four exams with its counts, the practice exam none of them.
rows=$(printf "set list on;\nselect trim(uczen) || ':' || bledy || ':' || zaliczony as r from egzaminy order by kiedy;\n" |
  fb_remote isql-fb -q -user SYSDBA -password "$fb_admin_pw" "$results" | awk '/^R /{sub(/^R +/, ""); print}' | paste -sd'|')
[[ $rows == "Kowalski Jan:0:1|Nowak Ewa:0:1|Wróbel Zuzanna:15:0|Lis Adam:0:1" ]] || fail "the server's exams: '$rows'"
echo "ok: the record names the four pupils with the server's verdicts, the practice exam left out"
cups_jobs "$stamp" 1 Protok
printed=("${jobs[@]}")
cups_jobs "$stamp" 2
echo "ok: the exam record printed to ${printed[*]}, the two certificates to ${jobs[*]}"
