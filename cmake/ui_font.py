#!/usr/bin/env python3
"""The window's own font: the glyphs of the system's Han font for every character the program's
own texts use (and printable ASCII), under a family name of its own.

Arguments: the font file (a collection's first face), the output file, then the files whose
texts the window shows. A glyph drawn from the whole font touches pages spread over all of its
megabytes (the kernel maps the neighbourhood of each one read); the window's few hundred glyphs
close together touch under a tenth of that."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "KIVO UI Han"


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    return chars


def main():
    source, output, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.font_number = 0
    # The same outlines, hints and metrics as the whole font: the text looks the same.
    options.hinting = True
    options.notdef_outline = True
    font = subset.load_font(source, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in characters(texts)])
    sub.subset(font)
    # A name of its own: the whole font keeps its name, and the program puts this one first.
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (1, 3, 4, 6, 16, 17)]
    for name_id, value in ((1, FAMILY), (3, FAMILY), (4, FAMILY), (6, FAMILY.replace(" ", ""))):
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)
    if "FFTM" in font:
        del font["FFTM"]
    subset.save_font(font, output, options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
