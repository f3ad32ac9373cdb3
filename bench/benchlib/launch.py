"""One run of one program: a fresh folder, the probe's log, and the ways the driver acts on it."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from . import proctree

# Widgets whose place the probe reports: the browser's close button on the current tab.
PROBE_WIDGETS = "图形按钮6"


class Timeout(Exception):
    pass


class Event:
    __slots__ = ("t", "kind", "rest")

    def __init__(self, line):
        stamp, kind, *rest = line.split(" ", 2)
        self.t, self.kind, self.rest = float(stamp), kind, rest[0] if rest else ""

    def fields(self):
        return self.rest.split()

    def __repr__(self):
        return "%.1f %s %s" % (self.t, self.kind, self.rest)


class State:
    """A "state" line: the current tab, the tab count, (uri, load event) of the shown views and
    the text of the focused entry."""

    def __init__(self, event):
        head, found, entry = event.rest.partition(" entry=")
        self.entry = entry if found else None  # the focused entry's text, if one has focus
        parts = head.split()
        values = dict(p.split("=", 1) for p in parts[1:] if "=" in p and not p.startswith("view"))
        self.cur, self.n = int(values["cur"]), int(values["n"])
        self.views = []  # (view, uri, load event)
        for p in parts:
            if p.startswith("view="):
                view, load, uri = p[5:].split(",", 2)
                self.views.append((view, uri, int(load)))


LOAD_FINISHED = 3


class Launch:
    """Starts a copy of exe in a fresh temporary folder, with the probe loaded."""

    def __init__(self, session, exe, args, probe, label, extra_env=None):
        self.session = session
        self.dir = tempfile.mkdtemp(prefix=label + "-", dir=session.tmp)
        self.exe = os.path.join(self.dir, os.path.basename(exe))
        shutil.copy2(exe, self.exe)
        # The browser's own font goes with the copy, beside it as in the build (the content
        # filters do not: bench/blocking.py names them where it wants them).
        fonts = os.path.join(os.path.dirname(exe), "fonts")
        if os.path.isdir(fonts):
            shutil.copytree(fonts, os.path.join(self.dir, "fonts"))
        self.log_path = os.path.join(self.dir, "probe.log")
        env = session.program_env()
        env.update(GTK_MODULES=probe, KIVO_PROBE_LOG=self.log_path,
                   KIVO_PROBE_WIDGETS=PROBE_WIDGETS)
        env.update(extra_env or {})
        self.events = []
        self._buffer = b""
        self._offset = 0
        self._pongs = 0
        self._stderr = open(os.path.join(self.dir, "stderr.log"), "wb")
        self.t0 = time.monotonic() * 1e3
        self.proc = subprocess.Popen([self.exe, *args], env=env, cwd=self.dir,
                                     stdin=subprocess.DEVNULL, stdout=self._stderr,
                                     stderr=self._stderr)

    # The probe's log.
    def poll(self):
        try:
            with open(self.log_path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        self._buffer += data
        *lines, self._buffer = self._buffer.split(b"\n")
        for line in lines:
            if line:
                self.events.append(Event(line.decode("utf-8", "replace")))

    def wait(self, what, test, timeout, since=0):
        """The first event from index since on that passes test; Timeout after timeout s."""
        deadline = time.monotonic() + timeout
        i = since
        while True:
            self.poll()
            for k in range(i, len(self.events)):
                if test(self.events[k]):
                    return self.events[k]
            i = len(self.events)
            if self.proc.poll() is not None:
                raise Timeout("%s: the program ended (exit %s) while waiting for %s"
                              % (os.path.basename(self.exe), self.proc.returncode, what))
            if time.monotonic() > deadline:
                raise Timeout("no %s within %.0f s" % (what, timeout))
            time.sleep(0.003)

    def mark(self):
        self.poll()
        return len(self.events)

    def wait_title(self, text, timeout=30, since=0):
        return self.wait("window title with %r" % text,
                         lambda e: e.kind == "title" and text in e.rest.split(" ", 1)[-1],
                         timeout, since)

    def wait_state(self, what, test, timeout=10, since=0):
        return self.wait(what, lambda e: e.kind == "state" and test(State(e)), timeout, since)

    def last_state(self):
        self.poll()
        for e in reversed(self.events):
            if e.kind == "state":
                return State(e)
        return None

    def ping(self, timeout=40):
        """Asks the probe for a pong; returns (pong event, geometry) once the window answers."""
        self.wait("probe start", lambda e: e.kind == "init", 30)
        since = self.mark()
        self._pongs += 1
        number = str(self._pongs)
        os.kill(self.proc.pid, signal.SIGUSR2)
        pong = self.wait("pong", lambda e: e.kind == "pong" and e.fields()[0] == number, timeout,
                         since)
        index = self.events.index(pong)
        geometry = {"tabs": {}, "widgets": {}, "window": None}
        for e in self.events[since:index]:
            f = e.fields()
            if e.kind == "tab":
                geometry["tabs"][int(f[0])] = tuple(map(int, f[1:5]))
            elif e.kind == "widget":
                geometry["widgets"][f[0]] = tuple(map(int, f[1:5]))
            elif e.kind == "window":
                geometry["window"] = tuple(map(int, f[1:5]))
        return pong, geometry

    # Acting on the window, as a user does.
    def click(self, rect):
        x, y, w, h = rect
        # Not --sync: it waits forever when the pointer is there already.
        self.session.xdotool("mousemove", x + w // 2, y + h // 2, "click", "1")

    def type(self, text):
        self.session.xdotool("type", "--delay", "4", text)

    def key(self, name):
        self.session.xdotool("key", name)

    def settled_memory(self, since_ms=None):
        return proctree.settled_memory(self.proc.pid, since_ms)

    def web_processes(self):
        return sum(1 for _, n in proctree.processes(self.proc.pid) if proctree.is_web_process(n))

    def stderr_tail(self, lines=8):
        self._stderr.flush()
        with open(os.path.join(self.dir, "stderr.log"), "rb") as f:
            text = f.read().decode("utf-8", "replace").splitlines()
        return "\n".join(text[-lines:])

    def keep(self, folder):
        """Copies the screen, the probe's log and the program's output to a new subfolder."""
        os.makedirs(folder, exist_ok=True)
        where = tempfile.mkdtemp(prefix=os.path.basename(self.dir) + "-", dir=folder)
        self._stderr.flush()
        for name in ("probe.log", "stderr.log"):
            if os.path.exists(os.path.join(self.dir, name)):
                shutil.copy(os.path.join(self.dir, name), where)
        subprocess.run(["import", "-window", "root", os.path.join(where, "screen.png")],
                       env=self.session.base_env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
        return where

    def close(self):
        """Ends the program and whatever it started; removes its folder."""
        tree = proctree.snapshot(self.proc.pid)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and proctree.alive(tree):
            time.sleep(0.05)
        proctree.kill_snapshot(tree)
        self._stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
