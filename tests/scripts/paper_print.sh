#!/usr/bin/env bash
# The class analysis and paper tests through a real print queue: CUPS with the cups-pdf queue as
# the default printer (as scripts/cups_print.sh sets it up), tests/printouts_probe pressing the
# class analysis screen's buttons to print the analysis of a class of 24 and two variants of each
# card's test from the shipped bank, each also kept as a PDF file. The queue's PDFs are counted;
# the kept files are read back. Then no print server: the message says so and the PDF is still
# kept.
# Usage: paper_print.sh BUILD_DIR.  Without CUPS, or without root where set-up is needed: skipped.
set -euo pipefail
build=${1:?usage: paper_print.sh BUILD_DIR}
probe=$build/tests/printouts_probe
bank=$build/run/baza/WERTOLA.FDB
[[ -x $probe && -f $bank ]] || { echo "paper_print: build printouts_probe and the run folder first"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/lib/cups.sh"
cups_ready

stamp=$(mktemp)
kept=$(mktemp -d)
trap 'rm -f "$stamp"; rm -rf "$kept"' EXIT
sleep 1  # file times have one-second steps on some file systems

out=$("$probe" "$bank" "$kept")
echo "$out"
for title in 'Analiza odpowiedzi 4a 01\.06\.2026' 'Test na papierze karta rowerowa' 'Test na papierze karta motorowerowa'; do
  grep -q "^message=Wysłano do drukarki: $title\.$" <<<"$out" || { echo "FAIL: $title was not printed"; exit 1; }
done
# The names the save dialogs suggest; the paper tests' end with the day they were printed.
for f in 'analiza-4a-2026-06-01' 'test-na-papierze-rowerowa-[0-9-]*' 'test-na-papierze-motorowerowa-[0-9-]*'; do
  grep -q "^message=Zapisano plik PDF $kept/$f\.pdf\.$" <<<"$out" || { echo "FAIL: $f.pdf was not kept"; exit 1; }
done
# Each job is named by its title; the queue's PDFs are counted (cups-pdf redraws them without text).
cups_jobs "$stamp" 1 Analiza_odpowiedzi
printed=("${jobs[@]}")
cups_jobs "$stamp" 2 Test_na_papierze
echo "ok: the analysis and the two tests printed to ${printed[*]} ${jobs[*]}"

text=$(pdftotext -layout "$kept/analiza-4a-2026-06-01.pdf" -)
grep -q 'Analiza odpowiedzi: klasa 4a' <<<"$text" && grep -q 'Liczba egzaminów: 24, liczba uczniów: 24\.' <<<"$text" &&
  grep -q 'Odpowiedzi prawidłowe w kategoriach' <<<"$text" || { echo "FAIL: the kept analysis lacks its heading"; exit 1; }
[[ $(pdfinfo "$kept/analiza-4a-2026-06-01.pdf" | sed -n 's/^Pages: *//p') -eq 1 ]] || { echo "FAIL: the analysis is not one page"; exit 1; }
for card in rowerowa motorowerowa; do
  test=$(ls "$kept"/test-na-papierze-$card-*.pdf)
  text=$(pdftotext -layout "$test" -)
  for v in 1 2; do
    grep -q "Karta $card, wariant $v · strona 1" <<<"$text" || { echo "FAIL: the $card test lacks variant $v"; exit 1; }
  done
  [[ $(grep -c '^ *Wariant [12] ' <<<"$(pdftotext -layout -f "$(pdfinfo "$test" | sed -n 's/^Pages: *//p')" "$test" -)") -eq 2 ]] ||
    { echo "FAIL: the $card test's last page is not the key of both variants"; exit 1; }
done
echo "ok: the kept PDFs hold the analysis page, both variants of each card and their keys"

out=$(CUPS_SERVER=/nonexistent/cups.sock "$probe" "$bank" "$kept")
grep -q '^message=Nie można wydrukować analizy odpowiedzi: .*drukarki' <<<"$out" &&
  grep -q "^message=Zapisano plik PDF $kept/analiza-4a-2026-06-01\.pdf\.$" <<<"$out" ||
  { echo "FAIL: without a printer: $out"; exit 1; }
echo "ok: without a printer the message comes and the PDF is kept"
