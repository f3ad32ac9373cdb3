#!/usr/bin/env python3
"""Writes one header of named constants for a window description's controls.

Each constant is the control's name as its C++ name, holding that name in GB18030 bytes,
spelt as octal escapes: the bytes are then the program's own whatever charset the including
file is compiled with (GCC's -fexec-charset=GB18030, a UTF-8 test, clang in the fuzz build).
Usage: control_names.py DESCRIPTION HEADER
"""
import os
import sys

KEYWORDS = {"and", "auto", "bool", "break", "case", "char", "class", "const", "default",
            "delete", "do", "double", "else", "enum", "for", "if", "int", "new", "not",
            "or", "return", "static", "struct", "switch", "this", "void", "while"}


def escaped(text: str) -> str:
    out = []
    for b in text.encode("gb18030"):
        ch = chr(b)
        out.append(ch if 0x20 <= b < 0x7F and ch not in '"\\?' else f"\\{b:03o}")
    return '"' + "".join(out) + '"'


def entries(path: str):
    """(kind, name, line number) of each window or control line."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) < 2 or "=" in words[0] or "=" in words[1]:
                sys.exit(f"{path}:{number}: needs a kind and a name")
            yield words[0], words[1], number


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit("usage: control_names.py DESCRIPTION HEADER")
    desc, header = sys.argv[1], sys.argv[2]
    items = list(entries(desc))
    if not items or items[0][0] != "window":
        sys.exit(f"{desc}: the first entry must be the window")
    window = items[0][1]
    if window != os.path.splitext(os.path.basename(desc))[0]:
        sys.exit(f"{desc}: the window must be named as its file")
    lines = [
        f"// Made from resources/windows/{os.path.basename(desc)} by cmake/control_names.py.",
        "// The control names of this window as GB18030 bytes; a misspelt name fails to compile.",
        "#pragma once",
        "",
        f"namespace kivo::ui::{window} {{",
        "",
        f"inline constexpr char kName[] = {escaped(window)};",
    ]
    seen = {"kName"}
    for kind, name, number in items[1:]:
        if not name.isidentifier() or name in KEYWORDS:
            sys.exit(f"{desc}:{number}: '{name}' cannot be a C++ name")
        if name in seen:
            sys.exit(f"{desc}:{number}: a second control named '{name}'")
        seen.add(name)
        lines.append(f"inline constexpr char {name}[] = {escaped(name)};  // {kind}")
    lines += ["", f"}}  // namespace kivo::ui::{window}", ""]
    text = "\n".join(lines)
    os.makedirs(os.path.dirname(header), exist_ok=True)
    # An unchanged header keeps its time, so the handlers are not compiled again.
    if os.path.exists(header):
        with open(header, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(header, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
