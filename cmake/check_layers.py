#!/usr/bin/env python3
"""The direction of includes between the source folders, checked over the whole tree.

Usage: check_layers.py [SOURCE_DIR]

Reads every C and C++ file under SOURCE_DIR (default: the folder above this script), build
folders aside, and fails when an include
  - runs against the folder direction (GRAPH below),
  - goes up a folder with "../",
  - names the adapter by a path relative to platform/ ("gtk/...") outside platform/gtk/, or
    reaches platform/gtk/ from a handler or core folder (the entry aside, ENTRY),
  - names a toolkit, WebKit, libsoup, SimpleIni, SQLite or GLib header outside the folders
    that may (TOOLKIT_FOLDERS).
Each fault is one line: file:line: the include as written: the rule it breaks. The exit code is
1 when there is one, 0 otherwise.
"""

import os
import posixpath
import re
import sys

# --- The rules, as data: the one place that says which folder may include which. -----------

# Each folder of the program and the folders its files may include besides its own. A file
# belongs to the longest folder here that holds it, so platform/gtk/windows/ is platform/gtk.
HANDLERS = ("tabs", "nav", "settings", "info", "memory", "pagetools", "downloads", "history")
GRAPH = {
    "app": set(HANDLERS) | {"core", "platform"},
    "tabs": {"nav", "memory", "history", "core", "platform"},
    "history": {"nav", "settings", "core", "platform"},
    "nav": {"settings", "core", "platform"},
    "settings": {"core", "platform"},
    "info": {"core", "platform"},
    "memory": {"core", "platform"},
    "pagetools": {"core", "platform"},
    "downloads": {"core", "platform"},
    "core": {"platform"},
    "platform": set(),
    "platform/gtk": {"platform"},
    # The filter lists' converter: plain C++, for the build's tool and its tests.
    "filterlists": set(),
}

# The folders above the adapter: they reach it through the ports only.
ABOVE_ADAPTER = set(HANDLERS) | {"app", "core"}

# Folders that may include any folder: tests, the benchmark, the fuzz targets.
FREE = ("tests", "bench", "fuzz")

# Headers the build makes, and the folder each counts as: the control names
# (cmake/control_names.py), the configured addresses (core/Config.h.in) and the pinyin table
# (cmake/pinyin_table.py).
GENERATED = {"ui/": "core", "Config.h": "core", "PinyinTable.inc": "history"}

# The program's entry builds the adapter and hands it to the handlers; it alone above the
# adapter includes the adapter's assembly and its text conversion (by file name, wherever in
# platform/gtk/ they are), and GLib, to name the program before the toolkit starts.
ENTRY = {"app/main.cpp": {"adapter": {"GtkPlatform.h", "Convert.h"}, "toolkit": {"glib.h"}}}

# Toolkit, WebKit, libsoup, SimpleIni, SQLite and GLib headers, by how their names begin.
TOOLKIT_HEADERS = ("gtk", "gdk", "glib", "gio", "gobject", "atk", "webkit", "JavaScriptCore",
                   "jsc/", "libsoup", "SimpleIni.h", "sqlite3.h", "sigc++", "cairo",
                   "pango", "X11/")

# Where those headers may be included: the adapter, the tests of the adapter and of the whole
# program (they drive real windows and views), the benchmark and the fuzz targets. The unit
# tests and the double (tests/unit, tests/support) stay toolkit-free, as the handlers they run;
# the one helper there that runs a script in a real page is for the real adapter's tests.
TOOLKIT_FOLDERS = ("platform/gtk", "tests/services", "tests/windows", "tests/e2e",
                   "tests/contract", "tests/reliability", "bench", "fuzz",
                   "tests/support/PageScript.h")

# --- The check. ---------------------------------------------------------------------------

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".ipp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:([<"])([^>"]*)[>"]|(\S.*?))\s*(?://.*|/\*.*)?$')


def is_source(name):
    stem = name[:-3] if name.endswith(".in") else name
    return stem.endswith(SOURCE_SUFFIXES)


def sources(root):
    """Every C and C++ file of the tree, relative to root, sorted; build folders aside."""
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        rel = "" if rel == "." else rel
        # A build folder (it holds CMakeCache.txt), hidden folders, and links are not sources.
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                             and not os.path.islink(os.path.join(dirpath, d))
                             and not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt")))
        for name in filenames:
            if is_source(name) and not os.path.islink(os.path.join(dirpath, name)):
                found.append(posixpath.join(rel, name))
    return sorted(found)


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def folder_of(path):
    """The folder of the graph (or a free one) that holds path; else its first component."""
    known = [f for f in list(GRAPH) + list(FREE) if under(path, f)]
    if known:
        return max(known, key=len)
    return path.split("/")[0] if "/" in path else ""


def shown(folder):
    return (folder or "the top of the tree") + ("/" if folder else "")


def resolve(root, source, quote, spelt):
    """The tree file (relative to root) an include reaches, the generated folder it counts as,
    or None for a header from outside the tree."""
    candidates = [spelt]
    if quote == '"':  # a quoted include looks beside its file first
        candidates.insert(0, posixpath.join(posixpath.dirname(source), spelt))
    if under(source, "platform/gtk"):  # the adapter may name its rooms from its own top
        candidates.append(posixpath.join("platform/gtk", spelt))
    for c in candidates:
        c = posixpath.normpath(c)
        if not c.startswith("../") and os.path.isfile(os.path.join(root, c)):
            return c, folder_of(c)
    for prefix, folder in GENERATED.items():
        if spelt == prefix or (prefix.endswith("/") and spelt.startswith(prefix)):
            return None, folder
    return None, None


def faults_of(root, source, lines):
    faults = []
    src_folder = folder_of(source)
    free = src_folder in FREE
    entry = ENTRY.get(source, {})

    def fault(number, written, rule):
        faults.append(f"{source}:{number}: {written}: {rule}")

    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        quote, spelt, other = m.group(1), m.group(2), m.group(3)
        if quote is None:
            if not free:
                fault(number, f"#include {other}",
                      "an include spelt through a macro cannot be checked; spell the header")
            continue
        written = f"#include {quote}{spelt}{'>' if quote == '<' else quote}"
        target, target_folder = resolve(root, source, quote, spelt)

        if ".." in spelt.split("/"):
            fault(number, written,
                  'an include goes up a folder with "../"; spell it from the top of the tree')
        relative_adapter = quote == '"' and spelt.startswith("gtk/")
        if relative_adapter and not under(source, "platform/gtk"):
            fault(number, written,
                  'names the adapter by a path relative to platform/ ("gtk/..."); '
                  "only platform/gtk/ includes its own headers")

        to_adapter = target_folder == "platform/gtk" or "platform/gtk/" in spelt
        if to_adapter and src_folder in ABOVE_ADAPTER:
            if posixpath.basename(spelt) not in entry.get("adapter", ()):
                fault(number, written,
                      f"{shown(src_folder)} includes the adapter (platform/gtk/); handlers and "
                      "core reach it through the ports, and only the entry "
                      f"({', '.join(sorted(ENTRY))}) includes its assembly")
        elif target_folder not in (None, src_folder) and src_folder in GRAPH:
            allowed = GRAPH[src_folder]
            if target_folder not in allowed:
                may = ", ".join(shown(f) for f in sorted(allowed)) or "nothing but itself"
                fault(number, written,
                      f"against the folder direction: {shown(src_folder)} may not include "
                      f"{shown(target_folder)} ({shown(src_folder)} may include {may})")

        if target is None and target_folder is None and not relative_adapter:
            if spelt.startswith(TOOLKIT_HEADERS):
                if not any(under(source, f) for f in TOOLKIT_FOLDERS) and \
                        spelt not in entry.get("toolkit", ()):
                    fault(number, written,
                          "a toolkit, WebKit, libsoup, SimpleIni, SQLite or GLib header outside "
                          "the adapter; only " + ", ".join(
                              f if f.endswith(".h") else f + "/" for f in TOOLKIT_FOLDERS) +
                          " include them")
            elif quote == '"' and not free:
                fault(number, written,
                      "names no header of the tree nor a generated one (" +
                      ", ".join(GENERATED) + ")")
    return faults


def check(root):
    files = sources(root)
    faults = []
    for source in files:
        if folder_of(source) not in GRAPH and folder_of(source) not in FREE:
            faults.append(f"{source}:1: (the file): {shown(folder_of(source))} is not a folder "
                          "of the direction graph; name it in cmake/check_layers.py")
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            faults += faults_of(root, source, f.read().splitlines())
    return files, faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    files, faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layout of the source "
              "(README, \"Layout of the source\"; the rules are in cmake/check_layers.py)")
        return 1
    print(f"{len(files)} files: every include keeps the folder direction")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
