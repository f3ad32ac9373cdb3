"""A private X display, window manager and D-Bus session bus for the whole benchmark.

Every process here is started by the driver and ended by its PID, so nothing of the machine's
own desktop is touched and nothing is left running.
"""
import os
import select
import shutil
import subprocess
import tempfile
import time

from . import proctree


def _read_line(fd, timeout):
    """One line written to a pipe by a child, or None after timeout seconds."""
    data = b""
    deadline = time.monotonic() + timeout
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        chunk = os.read(fd, 256)
        if not chunk:
            return None
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


def _end(proc, grace=3.0):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)


class Session:
    """Xvfb (-displayfd), openbox and a session bus; the environment the programs run in."""

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.xvfb = self.bus = self.wm = None
        self.tmp = None

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="kivo-bench-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self._logs = open(os.path.join(self.tmp, "session.log"), "wb")
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.size,
             "-nolisten", "tcp"], pass_fds=(w,), stdout=self._logs, stderr=self._logs)
        os.close(w)
        number = _read_line(r, 15)
        os.close(r)
        if not number:
            raise RuntimeError("Xvfb did not start (see %s/session.log)" % self.tmp)
        self.display = ":" + number
        r, w = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=%d" % w],
            pass_fds=(w,), stdout=self._logs, stderr=self._logs)
        os.close(w)
        self.bus_address = _read_line(r, 15)
        os.close(r)
        if not self.bus_address:
            raise RuntimeError("the session bus did not start")
        env = self.base_env()
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=self._logs,
                                   stderr=self._logs)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                 capture_output=True, text=True, timeout=5).stdout
            if "window id" in out:
                return
            time.sleep(0.05)
        raise RuntimeError("openbox did not start")

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.lower().endswith("_proxy") and k not in
               ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "GTK_MODULES",
                "XAUTHORITY", "SESSION_MANAGER")}
        env.update(DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                   XDG_RUNTIME_DIR=self.runtime, GDK_BACKEND="x11", NO_AT_BRIDGE="1",
                   GSETTINGS_BACKEND="memory", LANG="C.UTF-8")
        # The browser asks gettext for the Chinese translations whatever the locale; the other
        # programs get them too, so that each reads the same translations of GTK and WebKit.
        env["LANGUAGE"] = "zh_CN"
        return env

    def program_env(self):
        """The programs' environment. They share one home for the session, so caches outside
        the programs (Mesa's shaders, fonts) are warm as on a user's machine after the first
        start; each launch has its own run folder (see launch.py)."""
        env = self.base_env()
        home = os.path.join(self.tmp, "home")
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_DATA_HOME=os.path.join(home, "data"))
        return env

    def xdotool(self, *args, timeout=10):
        subprocess.run(["xdotool", *map(str, args)], env=self.base_env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)

    def __exit__(self, *exc):
        _end(self.wm)
        if self.bus is not None and self.bus.poll() is None:
            # Services the bus started for the programs (portals, accessibility) go with it.
            helpers = proctree.snapshot(self.bus.pid)
            _end(self.bus)
            time.sleep(0.5)
            proctree.kill_snapshot(helpers)
        _end(self.xvfb)
        if self.tmp:
            self._logs.close()
            shutil.rmtree(self.tmp, ignore_errors=True)
        return False
