#!/usr/bin/python3
"""Puts the page together into one self-contained file: the page's markup, its style sheet with
the embedded fonts, the window's description, the WebAssembly module (its loader, and the module
itself in base64), the
page's script, and the program's icon as a PNG made from its XPM picture.

usage: assemble.py TEMPLATE CSS FONTS_CSS DESCRIPTION_JSON MODULE_JS MODULE_WASM ICON_XPM OUT_HTML
                   PAGE_JS...

The page's scripts become one script, in the order given, sharing one scope.
"""
import base64
import re
import struct
import sys
import zlib


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def xpm_to_png(xpm):
    """The XPM picture as a PNG (RGBA, 8 bits a channel): a small image the browser decodes
    without building a document for it, as it must for SVG."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', xpm)
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1 : 1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        colour = rest[rest.index("c") + 1]
        if colour.lower() == "none":
            palette[key] = b"\x00\x00\x00\x00"
        else:
            palette[key] = bytes.fromhex(colour.lstrip("#")) + b"\xff"
    rows = strings[1 + colours : 1 + colours + height]
    raw = b"".join(
        b"\x00" + b"".join(palette[row[i : i + per_pixel]] for i in range(0, width * per_pixel, per_pixel))
        for row in rows
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def inline_script(code):
    """Script text that cannot end its <script> element early."""
    return re.sub(r"</(script)", r"<\\/\1", code, flags=re.IGNORECASE)


def main():
    template, css, fonts, description, module, wasm, icon, out = sys.argv[1:9]
    page = "'use strict';\n(function () {\n%s})();\n" % "\n".join(read(p) for p in sys.argv[9:])
    with open(wasm, "rb") as f:
        wasm_base64 = base64.b64encode(f.read()).decode("ascii")
    icon_url = "data:image/png;base64," + base64.b64encode(xpm_to_png(read(icon))).decode("ascii")
    html = read(template)
    for placeholder, text in (
        ("/*@FONTS@*/", read(fonts)),
        ("/*@CSS@*/", read(css)),
        ("//@DESCRIPTION@", inline_script(read(description))),
        ("//@MODULE@", inline_script(read(module))),
        ("@WASM@", wasm_base64),
        ("//@PAGE@", inline_script(page)),
        ("@ICON@", icon_url),
    ):
        if placeholder not in html:
            sys.exit("assemble.py: %s missing in %s" % (placeholder, template))
        html = html.replace(placeholder, text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
