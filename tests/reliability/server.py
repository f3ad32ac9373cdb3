#!/usr/bin/env python3
"""Pages for the reliability tests, on 127.0.0.1 only: plain pages, soak pages whose title
changes, and hostile answers for pages and site icons.

Prints its port on the first line of standard output, then serves until stdin closes.
  /a.html /b.html                  plain pages ("Page A", "Page B")
  /soak/N/                         "Soak N", retitled "Soak N changed" by the page itself
  /soak/N/favicon.ico              a 16x16 PNG
  /hostile/KIND/                   a plain page ("Hostile KIND") whose site icon is hostile
  /hostile/KIND/favicon.ico        the hostile answer
  /hostile/KIND/page.html          the hostile answer, as the page itself
KIND: endless-headers, endless-body, big-body (100 MiB), redirect-loop, stall (after the
headers). Every endless answer stops after LIMIT_S seconds or when the client goes.
"""
import http.server
import os
import sys
import time

LIMIT_S = 40
PNG_16 = bytes.fromhex(
    "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61"
    "0000001949444154789c63f8cfc0f09f12cc306ac0a801a3060c17030030c4fe10"
    "1c27e4000000000049454e44ae426082")
KINDS = ("endless-headers", "endless-body", "big-body", "redirect-loop", "stall")


def page(title, script=""):
    return ("<html><head><meta charset='utf-8'><title>%s</title></head><body>%s%s</body></html>"
            % (title, title, script)).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, body, ctype="text/html; charset=utf-8", code=200):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def hostile(self, kind, ctype):
        end = time.monotonic() + LIMIT_S
        w = self.wfile
        if kind == "endless-headers":
            w.write(b"HTTP/1.1 200 OK\r\nContent-Type: " + ctype + b"\r\n")
            n = 0
            while time.monotonic() < end:
                w.write(b"X-Filler-%d: %s\r\n" % (n, b"h" * 1000))
                n += 1
                if n % 64 == 0:
                    w.flush()
                    time.sleep(0.001)
        elif kind == "endless-body":
            # One HTML comment that never ends: the browser must keep reading, and its parser
            # has nothing to build.
            w.write(b"HTTP/1.1 200 OK\r\nContent-Type: " + ctype + b"\r\nConnection: close\r\n\r\n")
            w.write(b"<!--")
            chunk = b"b" * 65536
            while time.monotonic() < end:
                w.write(chunk)
                time.sleep(0.002)
        elif kind == "big-body":
            size = 100 << 20
            w.write(b"HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
                    % (ctype, size))
            chunk = b"x" * (1 << 20)
            w.write(b"<!--" + chunk[4:])
            for _ in range(99):
                if time.monotonic() > end:
                    break
                w.write(chunk)
        elif kind == "redirect-loop":
            # Two addresses sending the client to each other, for ever.
            other = self.path.replace("/loop-a", "/loop-b") if "/loop-a" in self.path \
                else self.path.replace("/loop-b", "/loop-a") if "/loop-b" in self.path \
                else self.path + "/loop-a"
            self.send_response(302)
            self.send_header("Location", other)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "stall":
            w.write(b"HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: 1000\r\n\r\n" % ctype)
            w.flush()
            while time.monotonic() < end:
                time.sleep(0.1)
        self.close_connection = True

    def do_GET(self):
        path = self.path
        try:
            if path in ("/a.html", "/b.html"):
                return self.reply(page("Page " + path[1].upper()))
            if path.startswith("/soak/"):
                n = path.split("/")[2]
                if path.endswith("/favicon.ico"):
                    return self.reply(PNG_16, "image/png")
                return self.reply(page("Soak " + n, "<script>setTimeout(function(){"
                                       "document.title='Soak %s changed';},30)</script>" % n))
            if path.startswith("/hostile/"):
                kind = path.split("/")[2]
                if kind not in KINDS:
                    return self.reply(b"no such kind", "text/plain", 404)
                rest = path[len("/hostile/" + kind):]
                if rest == "/":
                    return self.reply(page("Hostile " + kind))
                if rest.startswith("/favicon.ico"):
                    return self.hostile(kind, b"image/x-icon")
                return self.hostile(kind, b"text/html")
            return self.reply(b"<html><body>404</body></html>", code=404)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


if __name__ == "__main__":
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
    from pages import serve  # noqa: E402
    serve(Handler)
