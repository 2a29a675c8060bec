#!/usr/bin/python3
"""Puts the page together into one self-contained file: the page's markup, its style sheet with
the embedded fonts, the WebAssembly module (already embedded in its JavaScript loader), the
page's script, and the program's icon drawn as SVG from its XPM picture.

usage: assemble.py TEMPLATE CSS FONTS_CSS MODULE_JS PAGE_JS ICON_XPM OUT_HTML
"""
import base64
import re
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def xpm_to_svg(xpm):
    """The XPM picture as an SVG of one rectangle per run of equal pixels in a row."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', xpm)
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1 : 1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        colour = rest[rest.index("c") + 1]
        palette[key] = None if colour.lower() == "none" else colour
    rows = strings[1 + colours : 1 + colours + height]
    rects = []
    for y, row in enumerate(rows):
        pixels = [row[i : i + per_pixel] for i in range(0, width * per_pixel, per_pixel)]
        x = 0
        while x < width:
            run = x
            while run < width and pixels[run] == pixels[x]:
                run += 1
            colour = palette[pixels[x]]
            if colour is not None:
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>' % (x, y, run - x, colour))
            x = run
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" shape-rendering="crispEdges">%s</svg>'
        % (width, height, "".join(rects))
    )


def inline_script(code):
    """Script text that cannot end its <script> element early."""
    return re.sub(r"</(script)", r"<\\/\1", code, flags=re.IGNORECASE)


def main():
    template, css, fonts, module, page, icon, out = sys.argv[1:8]
    svg = xpm_to_svg(read(icon))
    icon_url = "data:image/svg+xml;base64," + base64.b64encode(svg.encode("ascii")).decode("ascii")
    html = read(template)
    for placeholder, text in (
        ("/*@FONTS@*/", read(fonts)),
        ("/*@CSS@*/", read(css)),
        ("//@MODULE@", inline_script(read(module))),
        ("//@PAGE@", inline_script(read(page))),
        ("@ICON@", icon_url),
    ):
        if placeholder not in html:
            sys.exit("assemble.py: %s missing in %s" % (placeholder, template))
        html = html.replace(placeholder, text)
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
