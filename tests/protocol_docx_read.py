#!/usr/bin/python3
"""A protocol document as python-docx reads it, as JSON on stdout: its paragraphs' texts (the
body's, then the tables' cells' own), and each table's caption and rows of cell texts. An
independent reader of what the program wrote: the window tests compare it with the window.
Exit 77 when python-docx is not installed, 1 when the document cannot be read."""
import json
import sys

try:
    import docx
    from docx.oxml.ns import qn
except ImportError:
    print("python-docx is not installed", file=sys.stderr)
    sys.exit(77)


def caption(table):
    properties = table._tbl.tblPr
    if properties is None:
        return ""
    element = properties.find(qn("w:tblCaption"))
    return "" if element is None else element.get(qn("w:val"), "")


def main():
    try:
        document = docx.Document(sys.argv[1])
    except Exception as error:  # any failure to read is the document's fault here
        print(f"not read: {error}", file=sys.stderr)
        return 1
    tables = [{"caption": caption(t), "rows": [[c.text for c in r.cells] for r in t.rows]}
              for t in document.tables]
    paragraphs = [p.text for p in document.paragraphs]
    json.dump({"paragraphs": paragraphs, "tables": tables}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
