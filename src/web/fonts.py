#!/usr/bin/python3
"""The page's fonts: the window's "MS Sans Serif" is missing on most machines, and the page
stands in for it with Liberation Sans (metric-compatible with Helvetica/Arial), as the desktop
window does. The faces the window uses are cut down to the characters it shows (Latin, Latin-1,
Greek, Cyrillic, a few signs) and embedded as WOFF2 in @font-face rules.

The fonts are under the SIL Open Font License 1.1 with the Reserved Font Names "Liberation",
"Arimo", "Tinos" and "Cousine". A cut-down font is a Modified Version, which must not carry a
Reserved Font Name: the faces are renamed "Tgdelta Sans"; copyright and licence stay in each
font's name table, and the licence text goes into the page.

usage: fonts.py FONT_DIR LICENCE_FILE OUT_CSS
"""
import base64
import io
import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Tgdelta Sans"
FACES = [  # file, weight, style, subfamily
    ("LiberationSans-Regular.ttf", 400, "normal", "Regular"),
    ("LiberationSans-Bold.ttf", 700, "normal", "Bold"),
    ("LiberationSans-Italic.ttf", 400, "italic", "Italic"),
    ("LiberationSans-BoldItalic.ttf", 700, "italic", "Bold Italic"),
]
UNICODES = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x100))
    + list(range(0x370, 0x400))
    + list(range(0x400, 0x460))
    + [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x2116, 0x2212, 0x2126, 0xFFFD]
)
RESERVED = ("Liberation", "Arimo", "Tinos", "Cousine")


def renamed(font, subfamily):
    """Family, full and PostScript names without a Reserved Font Name."""
    postscript = FAMILY.replace(" ", "") + "-" + subfamily.replace(" ", "")
    names = {
        1: FAMILY,
        2: subfamily,
        3: postscript + ";tgdelta",
        4: FAMILY + " " + subfamily,
        6: postscript,
        16: FAMILY,
        17: subfamily,
    }
    table = font["name"]
    for record in list(table.names):
        if record.nameID in names:
            record.string = names[record.nameID]
        elif record.nameID not in (0, 7, 13, 14):  # copyright, trademark, licence, licence URL
            text = record.toUnicode()
            if any(r in text for r in RESERVED):
                table.removeNames(nameID=record.nameID)
    return font


def face_css(path, weight, style, subfamily):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.hinting = False
    options.desubroutinize = True
    font = TTFont(path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    renamed(font, subfamily)
    font.flavor = "woff2"
    out = io.BytesIO()
    font.save(out)
    data = base64.b64encode(out.getvalue()).decode("ascii")
    return (
        "@font-face { font-family: \"%s\"; font-weight: %d; font-style: %s; font-display: block;\n"
        "  src: url(data:font/woff2;base64,%s) format(\"woff2\"); }\n" % (FAMILY, weight, style, data)
    )


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font_dir, licence_file, out_css = sys.argv[1:4]
    with open(licence_file, encoding="utf-8") as f:
        licence = f.read()
    # The licence text inside a CSS comment: nothing in it may end the comment.
    licence = licence.replace("*/", "* /")
    css = [
        "/* \"%s\" below is Liberation Sans, cut down to the characters the window shows and\n"
        "   renamed as the SIL Open Font License asks of a Modified Version.\n\n%s*/\n" % (FAMILY, licence)
    ]
    for file, weight, style, subfamily in FACES:
        css.append(face_css(font_dir + "/" + file, weight, style, subfamily))
    with open(out_css, "w", encoding="utf-8") as f:
        f.write("".join(css))


if __name__ == "__main__":
    main()
