#!/usr/bin/env python3
"""Pages for the end-to-end tests, on 127.0.0.1 only.

Prints its port on the first line of standard output, then serves until stdin closes.
A request whose target is an absolute address is answered as a proxy would (and recorded),
so the same server stands in for the recording proxy. /control/log lists what was asked.
"""
import http.server
import socketserver
import urllib.parse
import sys
import threading
import time

PNG_16 = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61"
    "0000001949444154789c63f8cfc0f09f12cc306ac0a801a3060c17030030c4fe10"
    "1c27e4000000000049454e44ae426082")

PAGES = {
    "/a.html": "<html><head><title>Page A</title></head><body>A <a href='/b.html'>b</a></body></html>",
    "/b.html": "<html><head><title>Page B</title></head><body>B</body></html>",
    "/dark.html": "<html><head><title>Dark</title></head><body style='background:#000'></body></html>",
    "/notitle.html": "<html><body>no title here</body></html>",
    "/dir/": "<html><head><meta charset='utf-8'><title>目录页</title></head><body>dir</body></html>",
    "/long.html": "<html><head><meta charset='utf-8'><title>一二三四五六七八九十百千</title></head><body>long</body></html>",
    "/blank.html": "<html><head><title>Opener</title></head><body style='margin:0'>"
                   "<a id='l' href='/b.html' target='_blank' style='display:block;height:120px;"
                   "background:#cfc'>new tab link</a>"
                   "<button style='display:block;width:300px;height:100px' onclick='openIt()'>open</button>"
                   "<script>function openIt(){window.open('/a.html');}</script></body></html>",
    "/link.html": "<html><head><title>Link page</title></head><body style='margin:0'>"
                  "<a href='/b.html' style='display:block;height:120px;background:#cce'>to b</a></body></html>",
    # Goes to a slow page by itself, later: a load that no input of the user started.
    "/goes-slow.html": "<html><head><title>Going</title></head><body>going"
                       "<script>setTimeout(function(){location.href='/slow.html?ms=8000';},1500)</script>"
                       "</body></html>",
    # Its title tells its width in CSS pixels, which shrinks as the page zooms in.
    "/zoom.html": "<html><head><meta charset='utf-8'><title>zoom</title><script>"
                  "function t(){document.title='w'+innerWidth;} onresize=t; onload=t;</script></head>"
                  "<body style='margin:0'><h1>缩放 Zoom</h1>"
                  "<button id='fs' style='display:block;width:300px;height:100px' "
                  "onclick=\"document.getElementById('v').requestFullscreen()\">full screen</button>"
                  "<div id='v' style='background:#336;color:#fff;width:200px;height:100px'>video</div>"
                  "</body></html>",
    "/titled-later.html": "<html><head><title>First</title></head><body>"
                          "<script>setTimeout(function(){document.title='Second';},300)</script></body></html>",
    # Five "apple"s in three cases (one inside a word) and two Chinese words, for the find bar.
    "/find.html": "<html><head><meta charset='utf-8'><title>Find page</title></head><body>"
                  "<p>Apple pie, apple tart and APPLE juice.</p><p>An apple a day.</p>"
                  "<p>苹果和苹果</p><p>pineapple</p></body></html>",
    # One "apple" of its own and the find page's five in a frame.
    "/find-frame.html": "<html><head><title>Find frame</title></head><body><p>apple</p>"
                        "<iframe src='/find.html' width='400' height='200'></iframe></body></html>",
}


def long_contents_page():
    """A contents page of about 2.5 MB, as a documentation site's index: nested lists of
    links, "module" in every entry, so a find for it meets tens of thousands of matches."""
    parts = ["<html><head><meta charset='utf-8'><title>Long contents</title></head><body>"
             "<h1>Contents</h1>"]
    for section in range(380):
        parts.append("<h2>kivo.part%d</h2><ul>" % section)
        for k in range(50):
            parts.append("<li><a href='#p%d-%d'>kivo.part%d.module%d</a> (module) &mdash; "
                         "functions, classes and constants of the module, with examples</li>"
                         % (section, k, section, k))
        parts.append("</ul>")
    parts.append("<p id='end'>the end</p></body></html>")
    return "".join(parts)


log = []
lock = threading.Lock()
update_reply = {"body": b""}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def reply(self, code, body, ctype="text/html; charset=utf-8"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def trickle(self, path):
        """/slow.html?ms=N: a page that comes in ten parts over N ms (3000 unless told)."""
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        total = int(query.get("ms", ["3000"])[0])
        # The title comes last, so the page's title event comes at the end of its load.
        body = ("<html><body>" + "slow " * 4000
                + "<title>Slow page</title></body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        part = len(body) // 10 + 1
        try:
            for at in range(0, len(body), part):
                self.wfile.write(body[at:at + part])
                self.wfile.flush()
                time.sleep(total / 10000.0)
        except OSError:
            pass  # the browser stopped or left the page

    def do_GET(self):
        with lock:
            log.append(self.path)
        path = self.path
        if path.startswith("http://") or path.startswith("https://"):
            if "/fcg-bin/cgi_get_portrait.fcg" in path:
                return self.reply(200, update_reply["body"], "application/x-javascript")
            if path.endswith("/favicon.ico"):
                return self.reply(200, PNG_16, "image/png")
            return self.reply(200, b"<html><head><title>via proxy</title></head><body>proxied</body></html>")
        if path.startswith("/control/log"):
            with lock:
                return self.reply(200, "\n".join(log).encode(), "text/plain")
        if path.startswith("/control/update?"):
            update_reply["body"] = bytes.fromhex(path.split("?", 1)[1])
            return self.reply(200, b"ok", "text/plain")
        if path.startswith("/fcg-bin/cgi_get_portrait.fcg"):
            return self.reply(200, update_reply["body"], "application/x-javascript")
        if path.endswith("/favicon.ico"):
            if path.startswith("/slowicon/"):
                time.sleep(0.2)
            elif path.startswith("/stallicon/"):
                time.sleep(30)
            if path.startswith("/dir/") or path.startswith("/slowicon/"):
                return self.reply(200, PNG_16, "image/png")
            return self.reply(404, b"<html><body>404 not found</body></html>")
        if path.startswith("/slow.html"):
            return self.trickle(path)
        if path == "/find-long.html":
            return self.reply(200, LONG_CONTENTS)
        if path == "/find.svg":  # a page without a body: two "apple"s
            return self.reply(200, b"<svg xmlns='http://www.w3.org/2000/svg' width='300' height="
                              b"'100'><title>Find picture</title><text x='10' y='30'>apple and"
                              b"</text><text x='10' y='60'>apple</text></svg>", "image/svg+xml")
        page = PAGES.get(path)
        if page is None and (path.startswith("/slowicon/") or path.startswith("/stallicon/")):
            page = "<html><head><title>Icon page</title></head><body>icon</body></html>"
        if page is None:
            return self.reply(404, b"<html><body>404 not found</body></html>")
        return self.reply(200, page.encode("utf-8"))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(handler):
    """Serves on a free loopback port, printed first, until stdin closes."""
    server = Server(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # ends when the test closes the pipe or exits
    server.shutdown()


LONG_CONTENTS = long_contents_page().encode("utf-8")

if __name__ == "__main__":
    serve(Handler)
