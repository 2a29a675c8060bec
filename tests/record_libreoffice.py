#!/usr/bin/env python3
"""Opens the record's CSV export in LibreOffice Calc, headless, as an operator's spreadsheet
would: the decimal-point file in an English (en-US) locale, the decimal-comma file in a Russian
(ru-RU) one. Every figure must come out a number of the same value, every text (Cyrillic,
quotes, separators, a text that looks like a formula) exactly as exported.

    record_libreoffice.py FIXTURE WORK
    record_libreoffice.py --window EXPORTS WORK

FIXTURE writes the exports (tests/record_fixture.cpp); WORK is a scratch folder. With --window,
the exports of the Russian record window (point.csv and comma.csv in EXPORTS, which
tests/ui_record_test.cpp keeps) are opened the same way, and their Russian heading row must come
out intact. Exits 77 (a skip) when soffice is not installed.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}
FIGURES = {"No.", "Test voltage kV", "Temperature °C", "Humidity %", "Co pF", "R4 Ω", "C4 0° µF",
           "R3 0° Ω", "C4 180° µF", "R3 180° Ω", "tg δ %", "Cx pF", "Cref pF", "ΔC % (derived)", "k",
           "tg δ at 20 °C % (derived)", "tg δ limit %",
           # The Russian heading row.
           "№", "Напряжение кВ", "Температура °C", "Влажность %", "Co пФ", "R4 Ом", "C4 0° мкФ",
           "R3 0° Ом", "C4 180° мкФ", "R3 180° Ом", "tg δ %", "Cx пФ", "Cref пФ", "ΔC % (расчёт)",
           "tg δ при 20 °C % (расчёт)", "Норма tg δ %"}
ENGLISH, RUSSIAN = 1033, 1049


def convert(soffice, work, source, separator, language):
    """The spreadsheet LibreOffice makes of the CSV file: a list of rows of
    (value type, value, text) cells."""
    out = os.path.join(work, "out-%d" % language)
    os.makedirs(out, exist_ok=True)
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run([soffice, "--headless", "-env:UserInstallation=" + profile, "--convert-to", "fods",
                    "--infilter=CSV:%d,34,76,1,,%d" % (ord(separator), language), "--outdir", out,
                    source], check=True, stdout=subprocess.DEVNULL, timeout=240)
    name = os.path.splitext(os.path.basename(source))[0] + ".fods"
    table = ET.parse(os.path.join(out, name)).find(".//table:table", NS)
    rows = []
    for row in table.iter("{%s}table-row" % NS["table"]):
        cells = []
        for cell in row.findall("table:table-cell", NS):
            repeat = min(int(cell.get("{%s}number-columns-repeated" % NS["table"], "1")), 64)
            text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", NS))
            cells += [(cell.get("{%s}value-type" % NS["office"]), cell.get("{%s}value" % NS["office"]),
                       text)] * repeat
        rows.append(cells)
    return rows


def mismatches(sheet, exported):
    """What in the spreadsheet differs from the exported cells."""
    header = exported[0]
    found = []
    heading = [shown for _, _, shown in sheet[0][:len(header)]]
    if heading != header:
        found.append("the heading row: %r" % heading)
    for r, row in enumerate(exported[1:], start=1):
        for c, text in enumerate(row):
            if text == "":
                continue
            kind, value, shown = sheet[r][c] if c < len(sheet[r]) else (None, None, "")
            where = "row %d, %s (%r)" % (r, header[c], text)
            if header[c] in FIGURES:
                expected = float(text.replace(",", "."))
                if kind != "float":
                    found.append("%s: a %s, not a number" % (where, kind))
                elif abs(float(value) - expected) > 1e-12 * abs(expected):
                    found.append("%s: the number %s" % (where, value))
            elif kind != "string" or shown != text:
                found.append("%s: the %s %r" % (where, kind, shown))
    return found


def main():
    window = sys.argv[1] == "--window"
    source_of, work = sys.argv[2 if window else 1], sys.argv[3 if window else 2]
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice is not installed (Debian: libreoffice-calc-nogui): not checked")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if window:
        files = (("point.csv", ",", ENGLISH, RUSSIAN), ("comma.csv", ";", RUSSIAN, ENGLISH))
    else:
        subprocess.run(source_of.split(";") + [work], check=True)
        source_of = work
        files = (("good-point.csv", ",", ENGLISH, RUSSIAN), ("good-comma.csv", ";", RUSSIAN, ENGLISH))
    failed = False
    for name, separator, language, other in files:
        source = os.path.join(source_of, name)
        with open(source, encoding="utf-8-sig", newline="") as f:
            exported = list(csv.reader(io.StringIO(f.read()), delimiter=separator))
        if window:  # the window's rows under its Russian heading row
            assert len(exported) > 2 and exported[0][:3] == ["№", "Дата и время", "Объект"], exported
        else:
            assert len(exported) > 3 and any("Трансформатор" in cell for cell in exported[1]), exported
        found = mismatches(convert(soffice, work, source, separator, language), exported)
        for line in found:
            print("%s in locale %d: %s" % (name, language, line))
        failed = failed or bool(found)
        # The same file in the other kind of locale does not come out right: the check sees it.
        if not mismatches(convert(soffice, work, source, separator, other), exported):
            print("%s in locale %d: no figure came out wrong, so the check proves nothing" % (name, other))
            failed = True
    print("LibreOffice %s: both exports open with every figure a number and every text intact"
          % ("disagrees" if failed else "agrees"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
