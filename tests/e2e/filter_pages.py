#!/usr/bin/env python3
"""Pages for the tests of the ad and tracker filters, on 127.0.0.1 only: a page that pulls two
scripts from /track/ (one the test's list blocks, one it excepts) and one from /listed/ (a rule
of no type blocks it), and shows an element the list hides; /listed/page.html, a page the same
rule names. Serves as pages.py does; /control/log lists what was asked.
"""
import pages

# The scripts' addresses carry the page's query: each load asks for them anew, never from a
# cache.
ADS = ("<html><head><meta charset='utf-8'><title>广告页</title>"
       "<script src='/track/ad.js?%(q)s'></script>"
       "<script src='/track/allowed.js?%(q)s'></script>"
       "<script src='/listed/any.js?%(q)s'></script></head>"
       "<body><div class='kivo-ad' id='ad'>广告</div><div id='plain'>正文</div>"
       "<div style='height:300px'>空白</div></body></html>")

SCRIPTS = {"/track/ad.js": b"window.adRan = 1;", "/track/allowed.js": b"window.allowedRan = 1;",
           "/listed/any.js": b"window.listedRan = 1;"}
LISTED_PAGE = ("<html><head><meta charset='utf-8'><title>列出的网页</title></head>"
               "<body>列出的网页</body></html>").encode("utf-8")


class Handler(pages.Handler):
    def do_GET(self):
        target = self.path.split("?", 1)[0]
        if target == "/ads.html":
            with pages.lock:
                pages.log.append(self.path)
            query = self.path.split("?", 1)[1] if "?" in self.path else ""
            return self.reply(200, (ADS % {"q": query}).encode("utf-8"))
        if target == "/listed/page.html":
            with pages.lock:
                pages.log.append(self.path)
            return self.reply(200, LISTED_PAGE)
        if target in SCRIPTS:
            with pages.lock:
                pages.log.append(self.path)
            return self.reply(200, SCRIPTS[target], "text/javascript")
        return pages.Handler.do_GET(self)


if __name__ == "__main__":
    pages.serve(Handler)
