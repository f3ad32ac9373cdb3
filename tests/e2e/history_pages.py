#!/usr/bin/env python3
"""Pages for the history tests, on 127.0.0.1 only: titled pages in Chinese, a page whose title
changes after it has loaded, a redirect, a page that walks on to the next by itself once it has loaded, and a file
that downloads. Serves as pages.py does."""
import urllib.parse

import pages


def page(title, body=""):
    return ("<html><head><meta charset='utf-8'><title>%s</title></head><body>%s</body></html>"
            % (title, body))


pages.PAGES.update({
    "/news.html": page("新闻"),
    "/baidu.html": page("百度一下，你就知道"),
    "/later.html": page("起初", "<script>setTimeout(function(){document.title='后来的标题';},"
                                "400);</script>"),
    "/landed.html": page("到了"),
})


class Handler(pages.Handler):
    def do_GET(self):
        path = self.path
        if path == "/moved" or path == "/file.zip" or path.startswith("/walk?"):
            with pages.lock:
                pages.log.append(path)
        if path == "/moved":
            self.send_response(302)
            self.send_header("Location", "/landed.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        if path == "/file.zip":
            return self.reply(200, b"PK\x05\x06" + b"\0" * 18, "application/zip")
        if path.startswith("/walk?"):
            n = int(urllib.parse.parse_qs(path.split("?", 1)[1]).get("n", ["0"])[0])
            return self.reply(200, page("第%d页" % n,
                                        "<script>addEventListener('load',function(){"
                                        "setTimeout(function(){location='/walk?n=%d';},20);});"
                                        "</script>" % (n + 1)).encode("utf-8"))
        return pages.Handler.do_GET(self)


if __name__ == "__main__":
    pages.serve(Handler)
