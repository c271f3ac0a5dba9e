#!/usr/bin/env bash
# The teacher's spreadsheet files as a spreadsheet reads them: tests/csv_probe writes the class
# record, its analysis and a pupil's progress; LibreOffice Calc, headless, opens each as a
# Polish user opening a semicolon file would (UTF-8, ';', '"', and formulas evaluated on import,
# as the commonest office suite does) and saves it as ODS; every cell is then read back from
# the ODS and compared with its field: texts (Polish letters, quotes, ';', line breaks) as
# written, numbers as numbers, dates and times as such, and no cell anywhere a formula, although
# names and texts start with =, +, - and @.
# Usage: csv_calc.sh BUILD_DIR.  Without LibreOffice Calc (scripts/deps.sh installs it): skipped.
set -euo pipefail
build=${1:?usage: csv_calc.sh BUILD_DIR}
probe=$build/tests/csv_probe
[[ -x $probe ]] || { echo "csv_calc: build csv_probe first"; exit 1; }
command -v soffice >/dev/null || { echo "skipped: soffice is missing (scripts/deps.sh installs libreoffice-calc-nogui)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$probe" "$work"
# A profile of its own, so that another LibreOffice running on the machine is never joined.
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
  --infilter='Text - txt - csv (StarCalc):59,34,76,1,,1045,false,true,false,false,false,-1,true' \
  --convert-to ods --outdir "$work/ods" "$work"/klasa.csv "$work"/analiza.csv "$work"/postepy.csv >/dev/null 2>&1

python3 - "$work" <<'PY'
import csv, re, sys, zipfile
import xml.etree.ElementTree as ET

ns = {'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'}
def q(prefix, name): return '{%s}%s' % (ns[prefix], name)

def paragraph(p):
    out = p.text or ''
    for child in p:
        if child.tag == q('text', 's'):
            out += ' ' * int(child.get(q('text', 'c'), '1'))
        elif child.tag == q('text', 'tab'):
            out += '\t'
        elif child.tag == q('text', 'line-break'):
            out += '\n'
        else:
            out += paragraph(child)
        out += child.tail or ''
    return out

def cells(path):
    root = ET.fromstring(zipfile.ZipFile(path).read('content.xml'))
    rows = []
    for row in root.iter(q('table', 'table-row')):
        cells = []
        for cell in row:
            if cell.tag not in (q('table', 'table-cell'), q('table', 'covered-table-cell')):
                continue
            value = (cell.get(q('office', 'value-type')), cell.get(q('table', 'formula')),
                     cell.get(q('office', 'value')) or cell.get(q('office', 'date-value')) or
                     cell.get(q('office', 'time-value')),
                     '\n'.join(paragraph(p) for p in cell.findall('text:p', ns)))
            cells += [value] * int(cell.get(q('table', 'number-columns-repeated'), '1'))
        rows += [cells] * int(row.get(q('table', 'number-rows-repeated'), '1'))
    return rows

failures = []
def check(ok, what):
    if not ok:
        failures.append(what)

work = sys.argv[1]
for name in ('klasa', 'analiza', 'postepy'):
    with open('%s/%s.csv' % (work, name), encoding='utf-8-sig', newline='') as f:
        fields = list(csv.reader(f, delimiter=';'))
    sheet = cells('%s/ods/%s.ods' % (work, name))
    for r, row in enumerate(fields):
        for c, field in enumerate(row):
            kind, formula, value, shown = sheet[r][c] if r < len(sheet) and c < len(sheet[r]) else (None, None, None, '')
            where = '%s.csv row %d column %d (%r)' % (name, r + 1, c + 1, field)
            check(formula is None, '%s: read as the formula %s' % (where, formula))
            if field == '':
                check(kind is None, '%s: not empty but %s %r' % (where, kind, shown))
            elif re.fullmatch(r'-?\d+', field):
                check(kind == 'float' and float(value) == int(field), '%s: not the number but %s %r' % (where, kind, value))
            elif re.fullmatch(r'\d{4}-\d\d-\d\d', field):
                check(kind == 'date' and value.startswith(field), '%s: not the date but %s %r' % (where, kind, value))
            elif re.fullmatch(r'\d\d:\d\d', field):
                check(kind == 'time' and value.startswith('PT%sH%sM' % tuple(field.split(':'))),
                      '%s: not the time but %s %r' % (where, kind, value))
            else:
                check(kind == 'string' and shown == field, '%s: shown as %s %r' % (where, kind, shown))
    print('%s.csv: %d rows read back' % (name, len(fields)))

# The cells that matter most, by name: Polish letters, and names a spreadsheet would run.
klasa = cells('%s/ods/klasa.ods' % work)
names = {row[1][3] for row in klasa[1:] if len(row) > 1 and row[1][3]}
check(names == {"'=SUMA(1;2) Eryk", "'-Ćwik Łucja", 'Żółkiewska Zośka', "'@Gżegżółka Ścibor"},
      'the pupils read back as %r' % names)
analiza = cells('%s/ods/analiza.ods' % work)
check(analiza[4][1][3] == 'Czy rowerzysta może jechać "po chodniku"; kiedy?', 'question text: %r' % (analiza[4][1],))
check(analiza[1][3][0] == 'float' and analiza[1][3][2] == '3', 'the number of exams: %r' % (analiza[1][3],))

if failures:
    print('FAIL:\n  ' + '\n  '.join(failures))
    sys.exit(1)
print('ok: every cell of the three files reads back as written; none is a formula')
PY
