#!/usr/bin/env python3
"""The protocol tgdelta-calc writes, read by independent readers: Python's zipfile and minidom,
python-docx, and LibreOffice Writer (headless) converting it to PDF for pdftotext and pdfinfo.
Then the audit: the protocol passes --check-record; the same protocol with a figure of its table
changed, or one of its rows' part, fails and names the row.

    protocol_readers.py CALC FIXTURE WORK

CALC is tgdelta-calc, FIXTURE writes the record files (tests/record_fixture.cpp), WORK is a
scratch folder. Exits 77 (a skip) when python-docx, soffice or pdftotext is missing.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import zipfile
from xml.dom import minidom

try:
    import docx  # Debian's python3-docx
except ImportError:
    print("python-docx is not installed: skipped")
    sys.exit(77)

CALC, FIXTURE, WORK = sys.argv[1:4]
SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
if SOFFICE is None or shutil.which("pdftotext") is None:
    print("soffice or pdftotext is not installed: skipped")
    sys.exit(77)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(*args, code=0):
    done = subprocess.run([CALC, *args], capture_output=True, text=True, timeout=120)
    check(done.returncode == code,
          "%s: exit %d, expected %d\n%s%s" % (" ".join(args), done.returncode, code, done.stdout,
                                              done.stderr))
    return done.stdout


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
os.chdir(WORK)
subprocess.run([FIXTURE, "."], check=True, timeout=60)

# The header typed once beside the record, with texts that must reach the document as typed.
ORGANISATION = "ООО «Лаборатория» <&> \"кавычки\" ]]> \u200fעברית"
TESTED_BY = "Иванов И. И."
with open("protocol.settings", "w", encoding="utf-8") as f:
    f.write("tgdelta protocol settings 1\n")
    f.write("number=П-7/2027\norganisation=%s\ntested-by=%s\nchecked-by=Петров П. П.\n"
            "bridge-type=Мост переменного тока\nambient=18\n" % (ORGANISATION, TESTED_BY))

# The figures as the record holds them, from its CSV export read by Python's csv module.
with open("good-point.csv", encoding="utf-8-sig", newline="") as f:
    exported = list(csv.DictReader(f))
check(len(exported) >= 3, "the fixture's export has %d rows" % len(exported))

for language, source, conclusion, title in [
        ("ru", "good.journal", "не соответствует нормам",
         "Протокол измерения тангенса угла диэлектрических потерь и ёмкости изоляции"),
        ("en", "good-ru-comma.csv", "does not comply with the norms",
         "Protocol of the measurement of the dielectric loss tangent")]:
    out = "protocol-%s.docx" % language
    run("--protocol", source, "--output", out, "--lang", language)
    check(not os.path.exists(out + ".part"), "a temporary file is left beside " + out)

    with zipfile.ZipFile(out) as z:
        check(z.testzip() is None, out + ": a damaged zip entry")
        for name in z.namelist():
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    minidom.parseString(z.read(name))
                except Exception as error:  # noqa: BLE001 - any parser error fails the test
                    check(False, "%s: %s is not well-formed: %s" % (out, name, error))

    document = docx.Document(out)
    paragraphs = [p.text for p in document.paragraphs]
    check(title in paragraphs[0], "%s: the title is %r" % (out, paragraphs[0]))
    check(any(ORGANISATION in p for p in paragraphs),
          "%s: the organisation is not there as typed: %r" % (out, paragraphs[:6]))
    check(any(TESTED_BY in p for p in paragraphs), out + ": the tester's name is missing")
    check(any(conclusion in p for p in paragraphs), out + ": no conclusion %r" % conclusion)
    table = document.tables[0]
    lines = {row.cells[0].text: [c.text for c in row.cells] for row in table.rows[1:]}
    for row in exported:
        number = row["No."]
        check(number in lines, "%s: row %s is not in the table" % (out, number))
        if number not in lines:
            continue
        cells = lines[number]
        check(cells[1] == row["Connection"], "%s: row %s's test point %r" % (out, number, cells[1]))
        check(cells[5] == row["tg δ %"].strip(),
              "%s: row %s's tg δ %r, the record %r" % (out, number, cells[5], row["tg δ %"]))
        check(cells[6] == row["Cx pF"].strip(),
              "%s: row %s's Cx %r, the record %r" % (out, number, cells[6], row["Cx pF"]))
    check(any(len(set(row.cells)) == 1 and row.cells[0].text == exported[0]["Object"]
              for row in table.rows),
          out + ": the object's name (Cyrillic) is not a line across the table")

    # LibreOffice Writer lays it out: every figure and the conclusion on its pages, the table's
    # pages landscape.
    profile = "file://" + os.path.join(WORK, "profile")
    subprocess.run([SOFFICE, "--headless", "-env:UserInstallation=" + profile, "--convert-to",
                    "pdf", "--outdir", os.path.join(WORK, "pdf"), out], check=True,
                   stdout=subprocess.DEVNULL, timeout=240)
    pdf = os.path.join(WORK, "pdf", out.replace(".docx", ".pdf"))
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    for row in exported:
        for figure in (row["tg δ %"].strip(), row["Cx pF"].strip()):
            check(figure in text, "%s: LibreOffice's PDF lacks %s" % (out, figure))
    check(conclusion in " ".join(text.split()), out + ": LibreOffice's PDF lacks the conclusion")
    info = subprocess.run(["pdfinfo", "-l", "99", pdf], capture_output=True, text=True).stdout
    sizes = [tuple(round(float(v)) for v in line.split(":", 1)[1].split("pts")[0].split(" x "))
             for line in info.splitlines() if line.startswith("Page") and "size" in line]
    check((595, 842) in sizes, "%s: no portrait A4 page: %s" % (out, sizes))
    check((842, 595) in sizes, "%s: no landscape A4 page: %s" % (out, sizes))

    # The audit: the protocol agrees with itself and with the computation.
    report = run("--check-record", out)
    check(report.endswith("rows checked, all agree\n"), "%s: %r" % (out, report))


def rewritten(source, target, part, old, new):
    """The document with one text of one part changed, zipped again by Python."""
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for info in z.infolist():
            data = z.read(info.filename)
            if info.filename == part:
                check(old.encode() in data, "%s: %r not found" % (part, old))
                data = data.replace(old.encode(), new.encode(), 1)
            out.writestr(info, data)


first = exported[0]
cx = first["Cx pF"].strip()
rewritten("protocol-ru.docx", "table-edited.docx", "word/document.xml", ">%s<" % cx, ">%s9<" % cx)
report = run("--check-record", "table-edited.docx", code=1)
check(("row %s: Cx" % first["No."]) in report and "in the table %s9" % cx in report,
      "an edited table figure is not named: %r" % report)

tg = first["tg δ %"].strip()
rewritten("protocol-ru.docx", "part-edited.docx", "customXml/item1.xml", "<tg>%s</tg>" % tg,
          "<tg>%s1</tg>" % tg)
report = run("--check-record", "part-edited.docx", code=1)
check(("row %s: tg δ expected %s found %s1" % (first["No."], tg, tg)) in report,
      "an edited figure of the rows' part is not named: %r" % report)

# Saved again by LibreOffice Writer (which drops the table's caption but keeps the rows' part),
# the protocol still passes the audit, and a figure edited in its table is still named.
subprocess.run([SOFFICE, "--headless", "-env:UserInstallation=file://" + os.path.join(WORK, "profile"),
                "--convert-to", "docx:MS Word 2007 XML", "--outdir", os.path.join(WORK, "resaved"),
                "protocol-ru.docx"], check=True, stdout=subprocess.DEVNULL, timeout=240)
resaved = os.path.join(WORK, "resaved", "protocol-ru.docx")
report = run("--check-record", resaved)
check(report.endswith("rows checked, all agree\n"), "saved again by LibreOffice: %r" % report)
rewritten(resaved, "resaved-edited.docx", "word/document.xml", ">%s<" % cx, ">%s9<" % cx)
report = run("--check-record", "resaved-edited.docx", code=1)
check(("row %s: Cx" % first["No."]) in report,
      "an edited figure of LibreOffice's copy is not named: %r" % report)

# Unreadable input and an output that cannot be written: exit 2, nothing left at OUT.
run("--protocol", "no-such.journal", "--output", "x.docx", code=2)
run("--protocol", "good.journal", "--output", os.path.join(WORK, "no-folder", "x.docx"), code=2)
check(not os.path.exists("x.docx"), "a document was left for an unreadable record")

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("protocols read back by python-docx, zipfile, minidom and LibreOffice; audits as expected")
