#!/usr/bin/env python3
"""Files to download for the end-to-end tests, on 127.0.0.1 only.

Prints its port on the first line of standard output, then serves until stdin closes. Every
file's bytes are the same pattern (byte i is i % 251), so a test can check what was saved:
  /page.html                  links to the cases below, each a block to click
  /files/<name>?size=N        served as application/zip (a type no page can show)
  /cd?h=<hex>&size=N          Content-Disposition: <the hex-encoded bytes>, as text/plain
  /half?size=N                announces N bytes, sends half of them and closes
  /slow?size=N&ms=T           text/plain attachment trickled over T ms (&nolength=1: its
                              length unannounced, the end is where the connection closes)
  /stream?size=N              application/octet-stream as fast as the socket takes it
  /gzip?size=N                the pattern gzip-encoded, its encoded length announced (&random=1:
                              N random bytes instead, which gzip makes longer)
  /nocontent                  204 No Content, no type
  /datapage?size=N            a page whose link (the top 40 pixels) is a data: address of N
                              bytes of the pattern, saved as big.bin (&auto=1: the page's own
                              script follows the link after a second, no pointer near it)
  /control/log                every request target seen, one a line
"""
import os
import base64
import gzip
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pages import Server, serve  # noqa: E402,F401
import http.server  # noqa: E402

BLOCK = bytes(i % 251 for i in range(251 * 4096))  # whole periods: every slice starts at 0
log = []
lock = threading.Lock()


def pattern(start, length):
    """Bytes start..start+length of the pattern."""
    out = bytearray()
    offset = start % 251
    while length > 0:
        part = BLOCK[offset:offset + length]
        out += part
        length -= len(part)
        offset = 0
    return bytes(out)


PAGE = """<html><head><meta charset='utf-8'><title>Downloads</title></head>
<body style='margin:0;font:14px sans-serif'>
<a id='zip' href='/files/archive.zip?size=100000' style='display:block;height:40px;background:#cfc'>zip</a>
<a id='attr' href='/files/plain.txt?size=5000' download='保存的名字.txt' style='display:block;height:40px;background:#ccf'>download attribute</a>
<a id='img' href='/files/picture.png?size=3000' style='display:block;height:40px;background:#fcc'>image link</a>
</body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_body(self, size, chunk=65536, pause=0.0):
        sent = 0
        try:
            while sent < size:
                part = pattern(sent, min(chunk, size - sent))
                self.wfile.write(part)
                sent += len(part)
                if pause:
                    self.wfile.flush()
                    time.sleep(pause)
        except OSError:
            pass  # the browser cancelled

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/control/log":
            with lock:
                body = "\n".join(log).encode()
            self.head(200, "text/plain", len(body))
            return self.wfile.write(body)
        with lock:
            log.append(self.path)
        query = urllib.parse.parse_qs(url.query)
        size = int(query.get("size", ["1000"])[0])
        if url.path == "/page.html":
            body = PAGE.encode("utf-8")
            self.head(200, "text/html; charset=utf-8", len(body))
            return self.wfile.write(body)
        if url.path.startswith("/files/"):
            self.head(200, "application/zip", size)
            return self.send_body(size)
        if url.path == "/cd":
            header = bytes.fromhex(query.get("h", [""])[0])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(size))
            self.end_headers_with(b"Content-Disposition: " + header)
            return self.send_body(size)
        if url.path == "/half":
            self.head(200, "application/zip", size)
            self.send_body(size // 2)
            self.wfile.flush()
            self.connection.shutdown(2)
            return
        if url.path == "/slow":
            ms = int(query.get("ms", ["20000"])[0])
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            if "nolength" not in query:
                self.send_header("Content-Length", str(size))
            self.end_headers_with(b"Content-Disposition: attachment; filename=\"slow.txt\"")
            chunks = max(1, size // 4096)
            return self.send_body(size, 4096, ms / 1000.0 / chunks)
        if url.path == "/gzip":
            raw = os.urandom(size) if "random" in query else pattern(0, size)
            body = gzip.compress(raw, compresslevel=1)
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return self.wfile.write(body)
        if url.path == "/datapage":
            href = "data:application/octet-stream;base64," + base64.b64encode(pattern(0, size)).decode()
            script = ("<script>setTimeout(function(){document.getElementById('big').click()},1000)"
                      "</script>" if "auto" in query else "")
            body = ("<html><head><title>Data</title></head><body style='margin:0'>"
                    "<a id='big' download='big.bin' style='display:block;height:40px;background:#cfc' href='"
                    + href + "'>big</a>" + script + "</body></html>").encode()
            self.head(200, "text/html", len(body))
            return self.wfile.write(body)
        if url.path == "/nocontent":
            self.send_response(204)
            self.end_headers()
            return
        if url.path == "/stream":
            self.head(200, "application/octet-stream", size)
            return self.send_body(size, 1 << 20)
        body = b"not found"
        self.head(404, "text/plain", len(body))
        self.wfile.write(body)

    def head(self, code, ctype, length):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def end_headers_with(self, raw):
        # The header's bytes as given, hostile ones too: send_header would encode them.
        self._headers_buffer.append(raw + b"\r\n")
        self.end_headers()


if __name__ == "__main__":
    serve(Handler)
