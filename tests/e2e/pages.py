#!/usr/bin/env python3
"""Pages for the end-to-end tests, on 127.0.0.1 only.

Prints its port on the first line of standard output, then serves until stdin closes.
A request whose target is an absolute address is answered as a proxy would (and recorded),
so the same server stands in for the recording proxy. /control/log lists what was asked.
"""
import http.server
import socketserver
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
    "/notitle.html": "<html><body>no title here</body></html>",
    "/dir/": "<html><head><meta charset='utf-8'><title>目录页</title></head><body>dir</body></html>",
    "/long.html": "<html><head><meta charset='utf-8'><title>一二三四五六七八九十百千</title></head><body>long</body></html>",
    "/blank.html": "<html><head><title>Opener</title></head><body style='margin:0'>"
                   "<a id='l' href='/b.html' target='_blank' style='display:block;height:120px;"
                   "background:#cfc'>new tab link</a>"
                   "<button style='display:block;width:300px;height:100px' onclick='openIt()'>open</button>"
                   "<script>function openIt(){window.open('/a.html');}</script></body></html>",
    "/titled-later.html": "<html><head><title>First</title></head><body>"
                          "<script>setTimeout(function(){document.title='Second';},300)</script></body></html>",
}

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


if __name__ == "__main__":
    serve(Handler)
