"""The page server on 127.0.0.1, in a thread of the driver.

Pages with known titles, a page that moves on to another after a second (so the move happens
without the driver touching the window), and two directory pages whose site icon comes after
200 ms or never. Every request is recorded with its CLOCK_MONOTONIC time.
"""
import http.server
import struct
import threading
import time
import urllib.parse
import zlib

ICON_DELAY_S = 0.2
PAGE_COUNT = 5

TEXT = ("<p>A page of the benchmark: some text, a list and a table, as small pages have.</p>"
        "<ul><li>one</li><li>two</li><li>three</li></ul>"
        "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>")


def page_title(k):
    return "Bench Page %d" % k


def _html(title, body="", script=""):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title>"
            "<style>body{font-family:sans-serif;margin:2em}</style>%s</head>"
            "<body><h1>%s</h1>%s</body></html>" % (title, script, title, body)).encode()


def _png16():
    """A 16x16 opaque PNG, built here so the icon is a real picture."""
    raw = b"".join(b"\x00" + b"\x20\x80\xe0" * 16 for _ in range(16))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


STALL_PAGES = {"slow": ("/slow/", "Bench Icon After 200 ms"),
               "never": ("/never/", "Bench Icon Never Answers")}
GO_TITLE = "Bench Go"


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _send(self, status, body, kind="text/html; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        server = self.server.owner
        url = urllib.parse.urlsplit(self.path)
        server.record(url.path)
        if url.path.startswith("/page") and url.path.endswith(".html"):
            self._send(200, _html(page_title(int(url.path[5:-5])), TEXT))
        elif url.path == "/go.html":
            case = urllib.parse.parse_qs(url.query).get("to", ["slow"])[0]
            target = STALL_PAGES.get(case, STALL_PAGES["slow"])[0]
            script = ("<script>setTimeout(function(){location.href=%r;},1000);</script>"
                      % target)
            self._send(200, _html(GO_TITLE, TEXT, script))
        elif url.path in ("/slow/", "/never/"):
            self._send(200, _html(STALL_PAGES[url.path.strip("/")][1], TEXT))
        elif url.path == "/slow/favicon.ico":
            asked = time.monotonic() * 1e3
            time.sleep(ICON_DELAY_S)
            self._send(200, server.icon, "image/png")
            server.answered(asked)
        elif url.path == "/never/favicon.ico":
            server.stopping.wait(600)  # holds the connection, never answers
            self.close_connection = True
        else:
            self._send(404, b"not here", "text/plain")


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class PageServer:
    def __init__(self):
        self.icon = _png16()
        self.stopping = threading.Event()
        self.requests = []
        self.answers = []  # (asked, answered) of the slow icon, CLOCK_MONOTONIC ms
        self._lock = threading.Lock()
        self._http = _Server(("127.0.0.1", 0), _Handler)
        self._http.owner = self
        self.port = self._http.server_address[1]
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def record(self, path):
        with self._lock:
            self.requests.append((time.monotonic() * 1e3, path))

    def answered(self, asked_ms):
        with self._lock:
            self.answers.append((asked_ms, time.monotonic() * 1e3))

    def icon_delays_since(self, t_ms):
        """How long the slow icon took, as the server timed it (its own thread is scheduled
        on a busy machine too), for each answer asked for since t_ms."""
        with self._lock:
            return [b - a for a, b in self.answers if a >= t_ms]

    def requests_since(self, t_ms, path):
        with self._lock:
            return [t for t, p in self.requests if t >= t_ms and p == path]

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self.stopping.set()
        self._http.shutdown()
        self._http.server_close()
        return False
