#!/usr/bin/env python3
"""Prints, one a line, the names of the menu items an application shows, as a screen reader
reads them over AT-SPI. Arguments: the application's name, seconds to wait for a menu."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def shown_items(node, out, depth=0):
    if node is None or depth > 40:
        return
    try:
        role = node.get_role()
        states = node.get_state_set()
    except Exception:
        return
    if role == Atspi.Role.MENU_ITEM and states.contains(Atspi.StateType.SHOWING):
        out.append(node.get_name())
    # The page's own tree is WebKit's, large and of no interest here.
    if role in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.MENU_BAR):
        return
    for i in range(node.get_child_count()):
        shown_items(node.get_child_at_index(i), out, depth + 1)


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        items = []
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                shown_items(app, items)
        if items:
            print("\n".join(items))
            return 0
        time.sleep(0.2)
    return 1


if __name__ == "__main__":
    sys.exit(main())
