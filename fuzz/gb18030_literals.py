#!/usr/bin/env python3
"""Copies a C++ source with its non-ASCII string literals spelt as GB18030 byte escapes.

The handlers' literals are GB18030 bytes (GCC's -fexec-charset=GB18030). Clang, which
libFuzzer needs, only knows UTF-8 literals, so the fuzz build compiles copies in which
"新建" reads "\\xd0\\xc2\\xbd\\xa8": the same bytes GCC would have made. Comments stay as they
are. Usage: gb18030_literals.py IN OUT
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def _in_number(src: str, i: int) -> bool:
    """The quote at i follows a token that begins with a digit (u8'x' begins with a letter)."""
    k = i
    while k > 0 and (src[k - 1].isalnum() or src[k - 1] in "_.'"):
        k -= 1
    return k < i and src[k].isdigit()


def convert(src: str, name: str) -> str:
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            end = src.find("\n", i)
            end = n if end < 0 else end
            out.append(src[i:end])
            i = end
        elif src.startswith("/*", i):
            end = src.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(src[i:end])
            i = end
        elif c == "R" and src.startswith('R"', i) and (i == 0 or not src[i - 1].isalnum()):
            delim_end = src.index("(", i + 2)
            delim = src[i + 2:delim_end]
            end = src.index(")" + delim + '"', delim_end) + len(delim) + 2
            body = src[i:end]
            if any(ord(ch) > 0x7F for ch in body):
                sys.exit(f"{name}: non-ASCII raw string literal")
            out.append(body)
            i = end
        elif c == "'" and _in_number(src, i):
            out.append(c)  # a digit separator: 1'800'000
            i += 1
        elif c == "'":
            j = i + 1
            while src[j] != "'":
                j += 2 if src[j] == "\\" else 1
            body = src[i:j + 1]
            if any(ord(ch) > 0x7F for ch in body):
                sys.exit(f"{name}: non-ASCII character literal")
            out.append(body)
            i = j + 1
        elif c == '"':
            out.append('"')
            j = i + 1
            while src[j] != '"':
                if src[j] == "\\":
                    out.append(src[j:j + 2])
                    j += 2
                elif ord(src[j]) > 0x7F:
                    k = j
                    while ord(src[k]) > 0x7F:
                        k += 1
                    out.append("".join(f"\\x{b:02x}" for b in src[j:k].encode("gb18030")))
                    if src[k] in HEX:
                        out.append('""')  # ends the escape before a hex digit
                    j = k
                else:
                    out.append(src[j])
                    j += 1
            out.append('"')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    src_path, out_path = sys.argv[1], sys.argv[2]
    with open(src_path, encoding="utf-8") as f:
        text = f.read()
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(convert(text, src_path))


if __name__ == "__main__":
    main()
