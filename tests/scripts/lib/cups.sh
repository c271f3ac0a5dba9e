# The print queue the printing scripts use: CUPS with a cups-pdf queue PDF as the default
# printer, and the PDFs its jobs leave. Source it.
#
#   cups_ready             skips the script (exit 77) without the tools, or without root where
#                          set-up is needed; otherwise starts cupsd when it is not running and
#                          makes PDF the default queue, and leaves both so for a later run.
#   cups_jobs STAMP N [NAME]
#                          waits (up to a minute) until at least N PDFs of the print job NAME
#                          (cups-pdf's file name for its title; default the certificate's,
#                          "To jest test") newer than STAMP are there and each reads as a PDF;
#                          puts them in the array `jobs`; fails the script otherwise.
# Installs nothing: scripts/deps.sh has cups and printer-driver-cups-pdf.

cups_user_home=$(getent passwd "$(id -un)" | cut -d: -f6)

cups_ready() {
  local tool
  for tool in cupsd lpadmin lpstat pdfinfo pdftotext; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
  done
  _cups_root() { [[ $(id -u) -eq 0 ]] || { echo "skipped: setting up CUPS needs root: $*"; exit 77; }; }
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    _cups_root "cupsd is not running"
    cupsd
    for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.2; done
    lpstat -r | grep -q "is running" || { echo "FAIL: cupsd did not start"; exit 1; }
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    _cups_root "no PDF queue"
    lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
  fi
  if [[ $(lpstat -d 2>/dev/null) != *": PDF" ]]; then
    _cups_root "PDF is not the default printer"
    lpadmin -d PDF
  fi
  cupsenable PDF 2>/dev/null || true
  cupsaccept PDF 2>/dev/null || true
}

cups_jobs() {
  local stamp=$1 want=$2 name=${3:-To_jest_test} pdf
  jobs=()
  for _ in $(seq 120); do
    mapfile -t jobs < <(find "$cups_user_home/PDF" /var/spool/cups-pdf -name "$name*.pdf" -newer "$stamp" 2>/dev/null)
    [[ ${#jobs[@]} -ge $want ]] && break
    sleep 0.5
  done
  [[ ${#jobs[@]} -ge $want ]] ||
    { echo "FAIL: ${#jobs[@]} PDFs came out of the queue, not $want"; lpstat -W all -o || true; exit 1; }
  for pdf in "${jobs[@]}"; do
    for _ in $(seq 20); do pdfinfo "$pdf" >/dev/null 2>&1 && break; sleep 0.5; done
    pdfinfo "$pdf" >/dev/null 2>&1 || { echo "FAIL: $pdf is not a readable PDF"; exit 1; }
  done
}
