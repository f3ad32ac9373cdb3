#!/usr/bin/env python3
"""The include check finds each fault planted in a copy of the tree, and passes the copy as it is.

Usage: check_layers_test.py [SOURCE_DIR]

Copies the C and C++ files of SOURCE_DIR into a temporary folder, plants one fault at a time
(an include appended to a real file, or a new file), runs check_layers.py over the copy and
expects it to fail with the file, the line, the include and the rule; a few plantings that keep
the direction are expected to pass. Prints the message of each fault found.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no cache folder in the source tree
import check_layers  # noqa: E402

CHECK = os.path.join(HERE, "check_layers.py")

# Each planting: a file (appended to when the tree has it, else made), the line to add, and the
# words the fault's message must hold; no words: the check passes.
CASES = [
    # The four holes the build used to let through.
    ("nav/Toolbar.cpp", '#include "tabs/TabSet.h"',
     ["against the folder direction", "nav/ may not include tabs/"]),
    ("tabs/TabSet.cpp", '#include "../platform/gtk/GtkPlatform.h"',
     ['goes up a folder with "../"', "tabs/ includes the adapter (platform/gtk/)"]),
    ("platform/Text.cpp", '#include "gtk/Convert.h"',
     ['relative to platform/ ("gtk/...")']),
    ("downloads/Downloads.cpp", "#include <libsoup/soup.h>",
     ["a toolkit, WebKit, libsoup, SimpleIni, SQLite or GLib header outside the adapter"]),
    # The key table's folder depends on nothing above it again.
    ("pagetools/Zoom.cpp", '#include "tabs/PageEvents.h"', ["pagetools/ may not include tabs/"]),
    ("pagetools/Find.cpp", '#include "app/Keys.h"', ["pagetools/ may not include app/"]),
    # Against the direction by other spellings and in other folders.
    ("nav/Toolbar.cpp", "#include <tabs/TabSet.h>", ["nav/ may not include tabs/"]),
    ("core/Program.cpp", '#include "tabs/TabSet.h"', ["core/ may not include tabs/"]),
    ("platform/Text.cpp", '#include "core/Program.h"', ["platform/ may not include core/"]),
    ("platform/gtk/planted/Room.cpp", '#include "nav/Toolbar.h"',
     ["platform/gtk/ may not include nav/"]),
    ("settings/Bookmark.cpp", '#include "tests/support/FakePlatform.h"',
     ["settings/ may not include tests/"]),
    ("tabs/TabSet.cpp", '#include "platform/gtk/BrowseBox.h"', ["includes the adapter"]),
    ("app/MainWindow.cpp", '#include "platform/gtk/GtkPlatform.h"', ["includes the adapter"]),
    ("app/main.cpp", '#include "platform/gtk/BrowseBox.h"', ["includes the adapter"]),
    ("tests/unit/PageToolsTest.cpp", '#include "../../tabs/TabSet.h"', ['"../"']),
    ("tests/unit/PageToolsTest.cpp", '#include "gtk/Convert.h"', ['("gtk/...")']),
    # Toolkit headers in each spelling, outside the folders that may have them.
    ("settings/SettingsFiles.cpp", '#include "SimpleIni.h"', ["SimpleIni"]),
    ("tabs/TabSet.cpp", "#include <gtkmm.h>", ["toolkit"]),
    ("memory/TabSleep.cpp", "#include <webkit2/webkit2.h>", ["toolkit"]),
    ("core/Globals.cpp", "#include <glib.h>", ["toolkit"]),
    ("platform/Text.cpp", "#include <sqlite3.h>", ["toolkit"]),
    ("app/main.cpp", "#include <gtkmm.h>", ["toolkit"]),
    ("tests/unit/PageToolsTest.cpp", "#include <gtkmm.h>", ["toolkit"]),
    ("tests/support/FakePlatform.cpp", "#include <glibmm/ustring.h>", ["toolkit"]),
    # What the check cannot follow, and folders it does not know.
    ("nav/Toolbar.cpp", "#include KIVO_HEADER", ["spelt through a macro"]),
    ("nav/Toolbar.cpp", '#include "Nowhere.h"', ["names no header of the tree"]),
    ("widgets/Widget.cpp", '#include "core/Program.h"', ["widgets/ is not a folder"]),
    # These keep the direction: the adapter's own rooms, the front page's folder, the entry,
    # the tests of the adapter.
    ("platform/gtk/windows/Room.cpp",
     '#include "platform/gtk/windows/Room.h"\n#include "Room.h"\n#include <gtkmm.h>\n'
     "#include <libsoup/soup.h>\n#include <SimpleIni.h>", [],
     "platform/gtk/windows/Room.h", '#include "platform/Windows.h"'),
    ("platform/gtk/browse/Room.cpp", '#include "windows/Room.h"', [],
     "platform/gtk/windows/Room.h", '#include "platform/Windows.h"'),
    ("tabs/FrontPage.cpp",
     '#include "nav/Toolbar.h"\n#include "memory/TabSleep.h"\n#include "ui/MainWindow.h"', []),
    ("nav/Toolbar.cpp", '#include "Config.h"  // the home page', []),
    ("app/main.cpp", '#include "platform/gtk/system/GtkPlatform.h"', [],
     "platform/gtk/system/GtkPlatform.h", '#include "platform/Platform.h"'),
    ("tests/services/Planted.cpp", '#include <gtkmm.h>\n#include "platform/gtk/GtkPlatform.h"', []),
    ("bench/barest/main.cpp", '#include "tabs/TabSet.h"', []),
]


def copy_tree(source, dest):
    for rel in check_layers.sources(source):
        os.makedirs(os.path.join(dest, os.path.dirname(rel)), exist_ok=True)
        shutil.copy2(os.path.join(source, rel), os.path.join(dest, rel))


def run(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def plant(root, rel, text):
    """Adds text at the end of rel (made when missing); the number of its first line."""
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8", errors="replace") as f:
            old = f.read()
    body = old or ""
    if body and not body.endswith("\n"):
        body += "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(body + text + "\n")
    return body.count("\n") + 1, old


def main(argv):
    source = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(HERE, ".."))
    failures = []
    with tempfile.TemporaryDirectory(prefix="kivo-layers-") as root:
        copy_tree(source, root)
        code, out = run(root)
        if code != 0:
            failures.append(f"the unchanged copy fails:\n{out}")
        for rel, text, words, *beside in CASES:
            # A case may plant a second file beside the first (a header it reaches).
            planted = [(rel, text)] + ([tuple(beside)] if beside else [])
            kept = [(r, plant(root, r, t)) for r, t in planted]
            line = kept[0][1][0]
            code, out = run(root)
            first = text.splitlines()[0]
            # The message names the file, the planted line and the include as written (or, for
            # a folder the graph does not know, the file).
            found = [m for m in out.splitlines() if m.startswith(f"{rel}:{line}: ")]
            missing = [w for w in words if not any(w in m for m in found)]
            named = any(first in m or "(the file)" in m for m in found)
            if not words and code != 0:
                failures.append(f"{rel} + {first!r} should pass:\n{out}")
            elif words and (code != 1 or missing or not named):
                failures.append(f"{rel} + {first!r}: exit {code}, wanted {missing or words}:"
                                f"\n{out}")
            elif words:
                print("\n".join(found))
            for r, (_, old) in reversed(kept):
                if old is None:
                    os.remove(os.path.join(root, r))
                else:
                    with open(os.path.join(root, r), "w", encoding="utf-8") as f:
                        f.write(old)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(CASES)} plantings, {len(failures)} not as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
