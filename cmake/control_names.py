#!/usr/bin/env python3
"""Writes two headers of named constants for a window description's controls.

Each constant is the control's name as its C++ name. The first header holds the name in
GB18030 bytes (namespace kivo::ui::<Window>), as the handlers and the ports take it; the second
in UTF-8 bytes (namespace kivo::ui8::<Window>), as GTK names the widget, for the tests that meet
the widgets themselves. Both spell their bytes as octal escapes, so the bytes are the same
whatever charset the including file is compiled with (GCC's -fexec-charset=GB18030, a UTF-8
test, clang in the fuzz build).
Usage: control_names.py DESCRIPTION HEADER UTF8_HEADER
"""
import os
import sys

KEYWORDS = {"and", "auto", "bool", "break", "case", "char", "class", "const", "default",
            "delete", "do", "double", "else", "enum", "for", "if", "int", "new", "not",
            "or", "return", "static", "struct", "switch", "this", "void", "while"}


def escaped(text: str, charset: str) -> str:
    out = []
    for b in text.encode(charset):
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


def header(desc: str, window: str, controls, namespace: str, charset: str, what: str) -> str:
    lines = [
        f"// Made from resources/windows/{os.path.basename(desc)} by cmake/control_names.py.",
        f"// The control names of this window as {what};",
        "// a misspelt name fails to compile.",
        "#pragma once",
        "",
        f"namespace {namespace} {{",
        "",
        f"inline constexpr char kName[] = {escaped(window, charset)};",
    ]
    for kind, name in controls:
        lines.append(f"inline constexpr char {name}[] = {escaped(name, charset)};  // {kind}")
    lines += ["", f"}}  // namespace {namespace}", ""]
    return "\n".join(lines)


def write(path: str, text: str) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # An unchanged header keeps its time, so the files that include it are not compiled again.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main() -> None:
    if len(sys.argv) != 4:
        sys.exit("usage: control_names.py DESCRIPTION HEADER UTF8_HEADER")
    desc, gb_header, utf8_header = sys.argv[1:]
    items = list(entries(desc))
    if not items or items[0][0] != "window":
        sys.exit(f"{desc}: the first entry must be the window")
    window = items[0][1]
    if window != os.path.splitext(os.path.basename(desc))[0]:
        sys.exit(f"{desc}: the window must be named as its file")
    controls = []
    seen = {"kName"}
    for kind, name, number in items[1:]:
        if not name.isidentifier() or name in KEYWORDS:
            sys.exit(f"{desc}:{number}: '{name}' cannot be a C++ name")
        if name in seen:
            sys.exit(f"{desc}:{number}: a second control named '{name}'")
        seen.add(name)
        controls.append((kind, name))
    write(gb_header, header(desc, window, controls, f"kivo::ui::{window}", "gb18030",
                            "GB18030 bytes, as the handlers and the ports take them"))
    write(utf8_header, header(desc, window, controls, f"kivo::ui8::{window}", "utf-8",
                              "UTF-8 bytes, as GTK names the widgets (for the tests)"))


if __name__ == "__main__":
    main()
