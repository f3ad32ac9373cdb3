#!/usr/bin/env python3
"""The pinyin table: each Chinese character's first Mandarin reading (Unihan's kMandarin),
without tones, keyed by the character's GB18030 bytes, as the program's titles hold them.

pinyin_table.py UNIHAN_READINGS OUT.inc
UNIHAN_READINGS: Unihan_Readings.txt, as it is or compressed (.bz2, .gz, or Unihan.zip).
"""
import bz2
import gzip
import io
import sys
import unicodedata
import zipfile


def read_lines(path):
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            return z.read("Unihan_Readings.txt").decode("utf-8").splitlines()
    opener = bz2.open if path.endswith(".bz2") else gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        return io.TextIOWrapper(f, encoding="utf-8").read().splitlines()


def toneless(reading):
    """"lǜ" -> "lv", "zhōng" -> "zhong": the letters a pinyin keyboard types."""
    out = []
    for ch in reading:
        base = unicodedata.normalize("NFD", ch)
        if base[0] == "u" and "\u0308" in base:
            out.append("v")
        elif "a" <= base[0] <= "z":
            out.append(base[0])
    return "".join(out)


def two_byte_slot(b):
    return (b[0] - 0x81) * 191 + (b[1] - 0x40)


def four_byte_index(b):
    return (((b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30)


def main(source, target):
    readings = {}
    for line in read_lines(source):
        if not line.startswith("U+"):
            continue
        code, field, value = line.split("\t", 2)
        if field != "kMandarin":
            continue
        syllable = toneless(value.split()[0].lower())
        if syllable:
            readings[int(code[2:], 16)] = syllable
    if len(readings) < 20000:
        sys.exit("pinyin_table.py: only %d readings in %s" % (len(readings), source))
    syllables = sorted(set(readings.values()))
    number = {s: i + 1 for i, s in enumerate(syllables)}  # 0: no reading
    two = [0] * (126 * 191)
    four = []
    for cp, syllable in readings.items():
        try:
            b = chr(cp).encode("gb18030")
        except UnicodeEncodeError:
            continue
        if len(b) == 2:
            two[two_byte_slot(b)] = number[syllable]
        elif len(b) == 4:
            four.append((four_byte_index(b), number[syllable]))
    four.sort()
    offsets, at = [], 0
    for s in syllables:
        offsets.append(at)
        at += len(s) + 1

    def rows(values, per=24):
        return ",\n".join(",".join(str(v) for v in values[i:i + per])
                          for i in range(0, len(values), per))

    with open(target, "w", encoding="ascii") as out:
        out.write("// Made at build time by cmake/pinyin_table.py from Unihan_Readings.txt: do not"
                  " edit.\n")
        out.write("constexpr int kSyllableCount = %d;\n" % len(syllables))
        out.write("constexpr char kSyllables[] = \"%s\";\n" % "\\0".join(syllables))
        out.write("constexpr std::uint16_t kSyllableAt[] = {\n%s};\n" % rows([0] + offsets))
        out.write("constexpr std::uint16_t kTwoByte[%d] = {\n%s};\n" % (len(two), rows(two)))
        out.write("constexpr std::uint32_t kFourByteIndex[%d] = {\n%s};\n"
                  % (len(four), rows([i for i, _ in four])))
        out.write("constexpr std::uint16_t kFourByteReading[%d] = {\n%s};\n"
                  % (len(four), rows([s for _, s in four])))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
