#!/usr/bin/env python3
"""Pages for the web profile's end-to-end tests, on 127.0.0.1 only.

Cookies: /set?name=N (a cookie that lasts a day), /set?name=N&session=1 (one that ends with the
program), /kept-and-gone (one of each), /echo (its title is the Cookie header it got), and
/turn.html?name=N, which sets N only once two pages (two running programs) have asked. /control/log lists every request
target with the Cookie header it carried. Pop-ups: /opener.html and /popup.html talk to each
other. Permissions: /ask.html asks for the position, twice.

With two arguments, a certificate and its key (PEM), it serves the same over HTTPS.
Prints its port on the first line of standard output, then serves until stdin closes.
"""
import http.server
import os
import ssl
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pages import Server  # noqa: E402

log = []
lock = threading.Lock()
turns = set()

PAGES = {
    "/opener.html": "<html><head><title>Opener</title></head><body style='margin:0'>"
                    "<button id='open' style='display:block;width:300px;height:100px' "
                    "onclick=\"window.open('/popup.html')\">open</button><script>"
                    "window.addEventListener('message', function (e) {"
                    "  document.title = 'got: ' + e.data; e.source.postMessage('bye', '*'); });"
                    "</script></body></html>",
    "/popup.html": "<html><head><title>Popup</title></head><body style='margin:0'>"
                   "<button id='close' style='display:block;width:300px;height:100px' "
                   "onclick='window.close()'>close</button><script>"
                   "window.addEventListener('message', function (e) {"
                   "  document.title = 'popup got: ' + e.data; });"
                   "window.opener.postMessage('hello from popup', '*');"
                   "</script></body></html>",
    # Asks twice: the second refusal comes without a second word in the status bar.
    "/ask.html": "<html><head><title>Asks</title></head><body>asks<script>"
                 "function ask(then) { navigator.geolocation.getCurrentPosition("
                 "  function () { document.title = 'allowed'; }, then); }"
                 "ask(function (first) { ask(function (second) {"
                 "  document.title = 'asked twice: ' + first.code + ' ' + second.code; }); });"
                 "</script></body></html>",
    "/turn.html": "<html><head><title>Waiting</title></head><body><script>"
                  "var name = new URLSearchParams(location.search).get('name');"
                  "function ask() { fetch('/turn?name=' + name).then(function (r) { return r.text(); })"
                  "  .then(function (t) { if (t === 'set') document.title = 'set ' + name;"
                  "                       else setTimeout(ask, 100); }); }"
                  "ask();</script></body></html>",
    "/secure.html": "<html><head><title>Secure page</title></head><body>secure</body></html>",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, body, headers=()):
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        cookie = self.headers.get("Cookie", "")
        if self.path.startswith("/control/log"):
            with lock:
                return self.reply("\n".join(log))
        with lock:
            log.append(self.path + " " + cookie)
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/set":
            name = query.get("name", ["c"])[0]
            value = name + "=1; Path=/"
            if "session" not in query:
                value += "; Max-Age=86400"
            return self.reply("<html><head><title>set " + name + "</title></head><body>"
                              "</body></html>", [("Set-Cookie", value)])
        if url.path == "/kept-and-gone":
            return self.reply("<html><head><title>set kept and gone</title></head><body>"
                              "</body></html>",
                              [("Set-Cookie", "kept=1; Path=/; Max-Age=86400"),
                               ("Set-Cookie", "gone=1; Path=/")])
        if url.path == "/turn":
            name = query.get("name", ["c"])[0]
            with lock:
                turns.add(name)
                both = len(turns) >= 2
            if not both:
                return self.reply("wait")
            return self.reply("set", [("Set-Cookie", name + "=1; Path=/; Max-Age=86400")])
        if url.path == "/echo":
            return self.reply("<html><head><title>cookies: " + cookie + "</title></head>"
                              "<body></body></html>")
        if url.path == "/frame.html":
            # A page of this host that shows one of another site (the same server under
            # another name), which tries to set a cookie of its own.
            other = query.get("other", [""])[0]
            return self.reply("<html><head><title>Framing</title></head><body>"
                              "<iframe src='" + other + "'></iframe></body></html>")
        page = PAGES.get(url.path)
        if page is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        return self.reply(page)


if __name__ == "__main__":
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()
