"""Reads a protocol made in tgdelta.exe with python3-docx, a reader of its own, and compares it
with what the window test left beside it (protocol-expected.txt): the organisation as typed, then
the headings of the tg δ and Cx columns, then each row's tg δ and Cx as the record window showed
them (tab-separated). The protocol's table must hold those rows, in that order, and no others.

    /usr/bin/python3 protocol_docx_check.py PROTOCOL.docx EXPECTED.txt
"""
import sys

import docx


def main(protocol, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    organisation, tg_heading, cx_heading = lines[0], lines[1], lines[2]
    expected = [tuple(line.split("\t")) for line in lines[3:] if line]
    document = docx.Document(protocol)
    faults = []
    texts = [p.text for p in document.paragraphs]
    if not any(organisation in text for text in texts):
        faults.append("the organisation %r is in no paragraph" % organisation)
    tables = [t for t in document.tables
              if tg_heading in [c.text for c in t.rows[0].cells]
              and cx_heading in [c.text for c in t.rows[0].cells]]
    if len(tables) != 1:
        faults.append("%d tables with the columns %r and %r" % (len(tables), tg_heading, cx_heading))
    else:
        heading = [c.text for c in tables[0].rows[0].cells]
        tg, cx = heading.index(tg_heading), heading.index(cx_heading)
        # The rows' lines begin with their number; the objects' headings have none.
        found = [(cells[tg], cells[cx])
                 for cells in ([c.text for c in row.cells] for row in tables[0].rows[1:])
                 if cells[0].isdigit()]
        if found != expected:
            faults.append("the table's tg δ and Cx %r, the record window's %r" % (found, expected))
    for fault in faults:
        print("protocol_docx_check: " + fault)
    if not faults:
        print("protocol_docx_check: %d rows and the organisation as the window showed them"
              % len(expected))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
