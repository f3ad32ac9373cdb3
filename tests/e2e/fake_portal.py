#!/usr/bin/env python3
"""A desktop portal on the session bus that answers only the appearance's color-scheme, with
the value given (0 no preference, 1 dark, 2 light), until stdin closes. Prints "ready" once
it owns its name."""
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

XML = """<node><interface name='org.freedesktop.portal.Settings'>
<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='v' direction='out'/></method>
<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='v' direction='out'/></method>
<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>
</interface></node>"""


def main():
    scheme = int(sys.argv[1])
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(XML)

    def call(conn, sender, path, iface, method, params, invocation):
        space, key = params.unpack()
        if space != "org.freedesktop.appearance" or key != "color-scheme":
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such key")
            return
        value = GLib.Variant("u", scheme)
        if method == "Read":
            value = GLib.Variant("v", value)
        invocation.return_value(GLib.Variant("(v)", (value,)))

    def acquired(conn, name):
        conn.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], call, None,
                             None)

    def owned(conn, name):
        print("ready", flush=True)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                     Gio.BusNameOwnerFlags.NONE, acquired, owned, lambda *a: loop.quit())
    threading.Thread(target=lambda: (sys.stdin.read(), loop.quit()), daemon=True).start()
    loop.run()


if __name__ == "__main__":
    main()
