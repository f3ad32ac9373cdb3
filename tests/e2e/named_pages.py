#!/usr/bin/env python3
"""Pages for the tests of what the window and the tabs call a page, on 127.0.0.1 only: a page
that moves within itself (pushState, replaceState, a #fragment), and files opened by
themselves that bring no title: a PDF, an SVG picture, text, a video. Serves as pages.py does.
"""
import os
import subprocess
import tempfile

import pages


def pdf():
    """A one-page PDF that says "PDF fixture", with no title in its information."""
    stream = b"BT /F1 36 Tf 40 120 Td (PDF fixture) Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R"
        b" /Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def video():
    """Two seconds of GStreamer's test picture as WebM (VP8), made now; b"" when it cannot be."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "clip.webm")
        try:
            subprocess.run(["gst-launch-1.0", "-q", "videotestsrc", "num-buffers=20", "!",
                            "video/x-raw,width=320,height=240,framerate=10/1", "!", "vp8enc",
                            "!", "webmmux", "!", "filesink", "location=" + path],
                           check=True, timeout=60, stdout=subprocess.DEVNULL)
            with open(path, "rb") as f:
                return f.read()
        except (OSError, subprocess.SubprocessError):
            return b""


SVG = (b"<svg xmlns='http://www.w3.org/2000/svg' width='240' height='160'>"
       b"<rect width='240' height='160' fill='#3a6'/><circle cx='120' cy='80' r='50' fill='#fc3'/>"
       b"</svg>")

FILES = {
    "/files/doc.pdf": (pdf(), "application/pdf"),
    "/files/pic.svg": (SVG, "image/svg+xml"),
    "/files/pic.png": (pages.PNG_16, "image/png"),
    "/files/notes.txt": (b"plain text, no title\n", "text/plain; charset=utf-8"),
    "/files/%E6%8A%A5%E5%91%8A.txt": ("报告正文\n".encode(), "text/plain; charset=utf-8"),
    "/files/clip.webm": (video(), "video/webm"),
}


def page(title, body=""):
    return ("<html><head><meta charset='utf-8'><title>%s</title></head>"
            "<body style='margin:0'>%s</body></html>" % (title, body))


# Three strips at the top, each a step a single-page application takes when clicked.
APP = page("接口浏览", "".join(
    "<div id='%s' onclick=\"%s\" style='height:60px;background:%s'>%s</div>" % step for step in [
        ("push", "history.pushState({}, '', '/app/deep/link?id=1')", "#cde", "pushState"),
        ("replace", "history.replaceState({}, '', '/app/replaced')", "#edc", "replaceState"),
        ("slide", "location.hash = '/2'", "#dec", "#/2"),
    ]))

pages.PAGES.update({
    "/app/": APP,
    # A link to the PDF on top, the video below it, for the page's menu.
    "/menu.html": page("有视频", "<a href='/files/doc.pdf' style='display:block;height:100px;"
                              "background:#cce'>doc.pdf</a><video src='/files/clip.webm' controls "
                              "style='display:block;width:320px;height:240px'></video>"),
})


class Handler(pages.Handler):
    def do_GET(self):
        target = self.path.split("?", 1)[0]
        if target in FILES:
            body, kind = FILES[target]
            return self.reply(200 if body else 500, body, kind)
        if target.startswith("/app/"):
            # Every address the application moves to is the application again, as a reload
            # would find it.
            return self.reply(200, APP.encode("utf-8"))
        return pages.Handler.do_GET(self)


if __name__ == "__main__":
    pages.serve(Handler)
