#!/usr/bin/env python3
"""Opens the sample protocol document (tests/record_docx_sample.cpp) with programs that share
no code with its writer:

- Python's zipfile: every entry's CRC-32 checks out, [Content_Types].xml is the first entry;
- Python's XML parser (xml.dom.minidom): every part is well-formed;
- python-docx: the table's cells are the typed texts (Cyrillic included; what XML cannot hold
  shown as U+FFFD), the sections are portrait, landscape, portrait A4;
- LibreOffice Writer, headless, to PDF, read by poppler (pdftotext, pdfinfo): the texts are on
  the pages, the chart's texts on the one landscape page, the heading row on the second page;
- and the writer's own reader on the documents that zipfile (data descriptors, other extra
  fields) and LibreOffice (a word processor's own XML) write of it.

    record_docx.py SAMPLE WORK

Exits 77 (a skip) when python-docx or soffice is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile
import xml.dom.minidom

CAPTION = "Измерения"
A4 = (595.3, 841.9)  # points


def shown(typed):
    """What a reader should see of a typed cell: bytes that are not UTF-8 and characters XML
    cannot hold as U+FFFD, each line end one "\\n"."""
    text = typed.decode("utf-8", "replace")
    text = "".join("\ufffd" if (ord(c) < 0x20 and c not in "\t\n\r") or c in "\ufffe\uffff" else c
                   for c in text)
    return text.replace("\r\n", "\n").replace("\r", "\n")


def hex_rows(output):
    return [[b"" if cell == "-" else bytes.fromhex(cell) for cell in line.split(" ")]
            for line in output.splitlines()]


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, timeout=240, **kwargs)


def pages_checked(soffice, profile, work, name):
    """What is wrong with the pages LibreOffice Writer makes of WORK/NAME.docx."""
    failures = []

    def check(condition, what):
        if not condition:
            failures.append("%s.docx: %s" % (name, what))

    run(soffice, "--headless", "-env:UserInstallation=" + profile, "--convert-to", "pdf",
        "--outdir", work, os.path.join(work, name + ".docx"))
    pdf = os.path.join(work, name + ".pdf")
    info = run("pdfinfo", "-f", "1", "-l", "1000", pdf).stdout.decode()
    sizes = [(float(w), float(h)) for w, h in re.findall(r"Page +\d+ size: +([\d.]+) x ([\d.]+)", info)]
    orientation = ["landscape" if w > h else "portrait" for w, h in sizes]
    check(all(abs(min(w, h) - A4[0]) < 1 and abs(max(w, h) - A4[1]) < 1 for w, h in sizes),
          "LibreOffice: pages not A4: %s" % sizes)
    check(len(sizes) >= 3 and orientation.count("landscape") == 1 and orientation[0] == "portrait"
          and orientation[-1] == "portrait" and orientation[-2] == "landscape",
          "LibreOffice: the pages are %s" % orientation)
    pages = [run("pdftotext", "-f", str(n), "-l", str(n), pdf, "-").stdout.decode()
             for n in range(1, len(sizes) + 1)]
    text = re.sub(r"\s+", " ", " ".join(pages))
    for wanted in ("Протокол испытаний изоляции № 17", "Трансформатор ТМ-1000/10",
                   "Insulation test protocol", "Трансформатор Т-50", "]]>", "<", "&",
                   "\"double\" and 'single' quotes", "Кириллица: ёЁ, щ, ъ — «кавычки»",
                   "Заключение: изоляция годна."):
        check(wanted in text, "LibreOffice: %r is on no page" % wanted)
    if len(pages) >= 2:
        check("Примечание" in pages[1], "LibreOffice: the heading row is not repeated on page 2")
    if "landscape" in orientation:
        chart_page = re.sub(r"\s+", " ", pages[orientation.index("landscape")])
        for wanted in ("График tg δ по датам", "tg δ и Cx по датам", "Cx, пФ", "01-05", "12-05"):
            check(wanted in chart_page, "LibreOffice: the chart page lacks %r: %r" % (wanted, chart_page[:300]))

    return failures


def main():  # pylint: disable=too-many-locals,too-many-statements,too-many-branches
    sample, work = sys.argv[1], sys.argv[2]
    try:
        import docx
        from docx.enum.section import WD_ORIENT
        from docx.enum.text import WD_ALIGN_PARAGRAPH
    except ImportError:
        print("python-docx is not installed (Debian: python3-docx): not checked")
        return 77
    soffice = shutil.which("soffice")
    if soffice is None or shutil.which("pdftotext") is None:
        print("soffice or pdftotext is not installed (Debian: libreoffice-writer-nogui, "
              "poppler-utils): not checked")
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
        return condition

    for deflated in (True, False):
        path = os.path.join(work, "protocol.docx" if deflated else "stored.docx")
        typed = hex_rows(run(sample, "write", path, *([] if deflated else ["stored"])).stdout.decode())
        expected = [[shown(cell) for cell in row] for row in typed]
        kind = "deflated" if deflated else "stored"

        with zipfile.ZipFile(path) as z:
            check(z.testzip() is None, "%s: zipfile finds a bad entry: %s" % (kind, z.testzip()))
            names = z.namelist()
            check(names[0] == "[Content_Types].xml", "%s: the first entry is %s" % (kind, names[0]))
            methods = {i.compress_type for i in z.infolist()}
            check(methods == ({zipfile.ZIP_DEFLATED} if deflated else {zipfile.ZIP_STORED}),
                  "%s: the entries' methods are %s" % (kind, methods))
            for name in names:
                try:
                    xml.dom.minidom.parseString(z.read(name))
                except Exception as e:  # pylint: disable=broad-except
                    failures.append("%s: %s is not well-formed: %s" % (kind, name, e))
            check("customXml/item1.xml" in names and b"urn:tgdelta:record" in z.read("customXml/item1.xml"),
                  "%s: no custom XML part" % kind)

        document = docx.Document(path)
        tables = [t for t in document.tables
                  if t._tbl.xpath("./w:tblPr/w:tblCaption/@w:val") == [CAPTION]]
        if check(len(tables) == 1, "%s: python-docx finds %d tables captioned %s" % (kind, len(tables), CAPTION)):
            cells = [[cell.text for cell in row.cells] for row in tables[0].rows]
            check(len(cells) == len(expected), "%s: %d rows, not %d" % (kind, len(cells), len(expected)))
            for r, (got, want) in enumerate(zip(cells, expected)):
                check(got == want, "%s: row %d is %r, not %r" % (kind, r, [c[:80] for c in got], [c[:80] for c in want]))
            table = tables[0]
            widths = [round(column.width / 635) for column in table.columns]  # EMU to twips
            check(widths == [600, 2600, 1200, 1400, 3800], "%s: the column widths are %s" % (kind, widths))
            check(table.rows[0]._tr.xpath("./w:trPr/w:tblHeader") != [],
                  "%s: the heading row is not repeated on each page" % kind)
            first, last = table.rows[1].cells, table.rows[-1].cells
            check(first[0].paragraphs[0].alignment == WD_ALIGN_PARAGRAPH.RIGHT and
                  first[3].paragraphs[0].alignment == WD_ALIGN_PARAGRAPH.CENTER and
                  first[1].paragraphs[0].alignment == WD_ALIGN_PARAGRAPH.LEFT,
                  "%s: the cells are not aligned as their columns" % kind)
            check(last[1].paragraphs[0].runs[0].bold and not first[1].paragraphs[0].runs[0].bold,
                  "%s: the last row is not the only bold one" % kind)
        sections = [(s.orientation, round(s.page_width.pt), round(s.page_height.pt))
                    for s in document.sections]
        portrait = (WD_ORIENT.PORTRAIT, 595, 842)
        landscape = (WD_ORIENT.LANDSCAPE, 842, 595)
        check(sections == [portrait, landscape, portrait], "%s: the sections are %s" % (kind, sections))
        paragraphs = [p.text for p in document.paragraphs]
        check("Протокол испытаний изоляции № 17" in paragraphs and
              "English: Insulation test protocol: loss tangent and capacitance." in paragraphs,
              "%s: the paragraphs are %r" % (kind, paragraphs[:6]))
        check(document.core_properties.title == "Протокол испытаний",
              "%s: the title is %r" % (kind, document.core_properties.title))

        # The writer's reader on the same document as zipfile rewrites it for a stream (data
        # descriptors, its own extra fields).
        rewritten = os.path.join(work, "rewritten-%s.docx" % kind)
        with zipfile.ZipFile(path) as source, open(rewritten, "wb") as raw:
            class Unseekable:  # makes zipfile write data descriptors
                def write(self, b):
                    return raw.write(b)

                def flush(self):
                    raw.flush()
            with zipfile.ZipFile(Unseekable(), "w", zipfile.ZIP_DEFLATED) as target:
                for info in source.infolist():
                    with source.open(info) as src, target.open(info.filename, "w") as dst:
                        dst.write(src.read())
        with zipfile.ZipFile(rewritten) as z:
            check(any(i.flag_bits & 8 for i in z.infolist()), "zipfile wrote no data descriptor")
        back = [[shown(c) for c in row] for row in hex_rows(run(sample, "table", rewritten, CAPTION).stdout.decode())]
        check(back == expected, "%s: the table read back from zipfile's rewrite differs" % kind)

    # LibreOffice Writer: the pages of the PDF it makes of the document, deflated (as the
    # programs write it) and stored (as the web page does).
    profile = "file://" + os.path.join(work, "profile")
    for name in ("protocol", "stored"):
        failures.extend(pages_checked(soffice, profile, work, name))

    # The writer's reader on the document as LibreOffice writes it back: its own XML (runs with
    # their properties, attributes in its order). LibreOffice 7.4 keeps the custom XML part but
    # drops the table's caption: it is put back into the first table before the reading.
    path = os.path.join(work, "protocol.docx")
    resaved = os.path.join(work, "resaved")
    run(soffice, "--headless", "-env:UserInstallation=" + profile, "--convert-to",
        "docx:MS Word 2007 XML", "--outdir", resaved, path)
    captioned = os.path.join(work, "resaved-captioned.docx")
    with zipfile.ZipFile(os.path.join(resaved, "protocol.docx")) as source, \
            zipfile.ZipFile(captioned, "w", zipfile.ZIP_DEFLATED) as target:
        check(b"urn:tgdelta:record" in source.read("customXml/item1.xml"),
              "LibreOffice's rewrite lost the custom XML part")
        for info in source.infolist():
            data = source.read(info)
            if info.filename == "word/document.xml" and b"w:tblCaption" not in data:
                data = data.replace(b"</w:tblPr>", ("<w:tblCaption w:val='%s'/></w:tblPr>" % CAPTION).encode(), 1)
            target.writestr(info, data)
    back = hex_rows(run(sample, "table", captioned, CAPTION).stdout.decode())
    back = [[c.decode("utf-8") for c in row] for row in back]
    expected = [[shown(cell) for cell in row] for row in hex_rows(run(sample, "write", path).stdout.decode())]
    if check(len(back) == len(expected), "LibreOffice's rewrite: %d rows read, not %d" % (len(back), len(expected))):
        for r, (got, want) in enumerate(zip(back, expected)):
            check(got == want, "LibreOffice's rewrite: row %d is %r, not %r" % (r, [c[:60] for c in got], [c[:60] for c in want]))

    for line in failures:
        print(line)
    print("the readers %s" % ("disagree" if failures else "agree: every part, cell and page as written"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
