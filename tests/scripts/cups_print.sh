#!/usr/bin/env bash
# The certificate through a real print queue: CUPS with a cups-pdf queue as the default
# printer, the printout form driven by tests/print_probe, and the job's PDF found where
# cups-pdf puts it. Then the same with no reachable print server: the message comes and the
# form keeps what was entered. Then the teacher's screen (tests/teacher_print_probe) prints a
# class's exam record and two certificates to the same queue. Last, a queue of the script's own
# that does not accept jobs, then not this user's, is made the probes' printer. Installs nothing (scripts/deps.sh has cups and
# printer-driver-cups-pdf); starts cupsd when it is not running and leaves it running with
# the queue, so a later run finds everything ready.
# Usage: cups_print.sh BUILD_DIR.  Without CUPS, or without root where set-up is needed: skipped.
set -euo pipefail
build=${1:?usage: cups_print.sh BUILD_DIR}
probe=$build/tests/print_probe
[[ -x $probe ]] || { echo "cups_print: build print_probe first"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/lib/cups.sh"
cups_ready

stamp=$(mktemp)
archive=$(mktemp -d)
refusing=trasolin-odmowa-$$  # the queue of step 5; never the shared PDF queue
trap 'rm -f "$stamp"; rm -rf "$archive"; lpadmin -x "$refusing" 2>/dev/null || true' EXIT
sleep 1  # file times have one-second steps on some file systems

# 1. Printing: the form closes, nothing is reported, the job's PDF appears.
out=$("$probe")
echo "$out"
grep -q '^closed=1$' <<<"$out" || { echo "FAIL: the form did not close after printing"; exit 1; }
! grep -q '^message=' <<<"$out" || { echo "FAIL: printing reported a problem"; exit 1; }
cups_jobs "$stamp" 1
pdf=${jobs[0]}
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[[ ${pages:-0} -ge 1 ]] || { echo "FAIL: $pdf is not a readable PDF"; exit 1; }
echo "ok: the job 'To jest test' printed to $pdf ($pages page(s))"

# 2. The archive folder full (a small tmpfs in a mount namespace of its own): the certificate
#    still prints and the form closes; the message says why the archive failed, naming the
#    folder, and nothing is left in it.
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  touch "$stamp"
  sleep 1
  out=$(unshare -m sh -c 'mount -t tmpfs -o size=256k tmpfs "$0" || exit 1
    dd if=/dev/zero of="$0/fill" bs=4k 2>/dev/null
    PROBE_ARCHIVE=$0 "$1"
    echo "left=$(ls -A "$0" | grep -vx fill | tr "\n" " ")"' "$archive" "$probe")
  echo "$out"
  grep -q '^closed=1$' <<<"$out" || { echo "FAIL: a full archive folder held the printout back"; exit 1; }
  grep -q "^message=Zaświadczenie wydrukowano, ale nie zapisano go w archiwum\..*„$archive”: ." <<<"$out" ||
    { echo "FAIL: no message naming the archive folder and the reason"; exit 1; }
  grep -q '^left=$' <<<"$out" || { echo "FAIL: the full archive folder kept a file"; exit 1; }
  cups_jobs "$stamp" 1
  pdf=${jobs[0]}
  echo "ok: with the archive folder full the certificate printed to $pdf and the reason was given"
else
  echo "skipped: a full archive folder needs root to mount a small tmpfs"
fi

# 3. No printer reachable: a Polish message, the form open with its data.
out=$(CUPS_SERVER=/nonexistent/cups.sock "$probe")
echo "$out"
grep -q '^message=.*drukarki' <<<"$out" || { echo "FAIL: no message about the missing printer"; exit 1; }
grep -q '^closed=0$' <<<"$out" || { echo "FAIL: the form closed without printing"; exit 1; }
grep -q '^nazwisko=Wójcik$' <<<"$out" && grep -q '^adres=Kraków, ul. Długa 5$' <<<"$out" ||
  { echo "FAIL: the form lost its data"; exit 1; }
echo "ok: without a printer the message comes and the form keeps its data"

# 4. The teacher's exam day: the exam record of a class of three and the certificates of two of
#    them, through the queue; the record also kept as the PDF file chosen.
teacher=$build/tests/teacher_print_probe
[[ -x $teacher ]] || { echo "cups_print: build teacher_print_probe first"; exit 1; }
touch "$stamp"
sleep 1
record=$archive/protokol.pdf
out=$(PROBE_PDF=$record "$teacher")
echo "$out"
grep -q "^message=Protokół wysłano do drukarki\. Zapisano go w pliku $record\.$" <<<"$out" ||
  { echo "FAIL: the exam record was not printed and kept"; exit 1; }
grep -q '^message=Wydrukowano zaświadczenia: Kowalski Jan, Wróbel Zuzanna\.$' <<<"$out" ||
  { echo "FAIL: the two certificates were not printed"; exit 1; }
grep -q 'Nowak Ewa' <<<"$(pdftotext "$record" -)" || { echo "FAIL: the kept record lacks a pupil"; exit 1; }
# The queue's PDFs are redrawn without text, so they are counted, not read: the record as a job of
# its own title, the two certificates as "To jest test" (more when another user printed meanwhile),
# each a readable PDF.
cups_jobs "$stamp" 1 Protok
printed=("${jobs[@]}")
cups_jobs "$stamp" 2
echo "ok: the exam record printed to ${printed[*]}, the two certificates to ${jobs[*]}"

# 5. A queue that does not accept jobs (cupsreject), the probes' default through PRINTER and
#    LPDEST: the form says so and keeps what was typed; the teacher's screen says that nothing
#    was printed, never that it was.
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: a queue of its own needs root"
  exit 0
fi
lpadmin -p "$refusing" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
cupsreject "$refusing"
lpstat -a "$refusing" | grep -q 'not accepting' || { echo "FAIL: $refusing still accepts jobs"; exit 1; }
# The printout form on that queue: the message (a pattern) comes and the form keeps its data.
refused_form() {
  out=$(PRINTER=$refusing LPDEST=$refusing "$probe")
  echo "$out"
  grep -q "^message=$1" <<<"$out" || { echo "FAIL: no message '$1'"; exit 1; }
  grep -q '^closed=0$' <<<"$out" && grep -q '^nazwisko=Wójcik$' <<<"$out" ||
    { echo "FAIL: the form closed or lost its data"; exit 1; }
}
refused_form "Nie można wydrukować zaświadczenia: drukarka „$refusing” nie przyjmuje"
out=$(PRINTER=$refusing LPDEST=$refusing PROBE_PDF=$record "$teacher")
echo "$out"
grep -q "^message=Nie można wydrukować protokołu: drukarka „$refusing” nie przyjmuje.* Zapisano go w pliku $record\.$" <<<"$out" ||
  { echo "FAIL: the record's refusal was not told, or the record not kept"; exit 1; }
grep -q '^message=Nie wydrukowano żadnego zaświadczenia\. Nie można wydrukować zaświadczenia: drukarka' <<<"$out" ||
  { echo "FAIL: the certificates' refusal was not told"; exit 1; }
! grep -q 'Wydrukowano zaświadczenia\|wysłano do drukarki' <<<"$out" || { echo "FAIL: a refused job was reported as printed"; exit 1; }
echo "ok: a queue that refuses jobs is told as such; the form keeps its data"

# 6. The queue takes jobs again, but not from this user: the refusal comes only when the job is
#    handed over, and is told all the same.
cupsaccept "$refusing"
lpadmin -p "$refusing" -u "deny:$(id -un)"
refused_form "Drukarka „$refusing” nie przyjęła wydruku zaświadczenia: "
echo "ok: a job the queue refuses is told as such; the form keeps its data"
