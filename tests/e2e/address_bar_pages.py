#!/usr/bin/env python3
"""Pages for the address bar's and the history's end-to-end tests, on 127.0.0.1 only.

Pages with Latin and Chinese titles, and /search?q=WORDS, whose title is the words as they
arrived (decoded from UTF-8). /control/log lists every request target.
Prints its port on the first line of standard output, then serves until stdin closes.
"""
import http.server
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pages import serve  # noqa: E402

log = []
lock = threading.Lock()

TITLES = {
    "/python.html": "Python dataclasses 文档",
    "/blog.html": "Python 博客",
    "/baidu.html": "百度一下，你就知道",
    "/news.html": "新闻 - 今日要闻",
    "/one.html": "第一页",
    "/two.html": "第二页",
    "/three.html": "第三页",
}


class Handler(http.server.BaseHTTPRequestHandler):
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
        path, _, query = self.path.partition("?")
        if path == "/control/log":
            with lock:
                return self.reply(200, "\n".join(log).encode(), "text/plain")
        if path == "/search":
            words = urllib.parse.parse_qs(query).get("q", [""])[0]
            title = "搜索：" + words
        elif path in TITLES:
            title = TITLES[path]
        else:
            return self.reply(404, b"<html><body>404 not found</body></html>")
        body = ("<html><head><meta charset='utf-8'><title>%s</title></head><body>%s</body></html>"
                % (title, title)).encode("utf-8")
        return self.reply(200, body)


if __name__ == "__main__":
    serve(Handler)
