#!/usr/bin/env python3
"""Pages for the sleeping-tab tests, on 127.0.0.1 only: plain pages, one that plays a tone
in a loop, one that asks before it is left. Serves as pages.py does."""
import io
import math
import struct
import wave

import pages


def tone():
    """One second of a quiet 440 Hz tone, as 16-bit mono WAV."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b"".join(
            struct.pack("<h", int(3000 * math.sin(2 * math.pi * 440 * i / 8000)))
            for i in range(8000)))
    return out.getvalue()


TONE = tone()


def page(title, body=""):
    return ("<html><head><meta charset='utf-8'><title>%s</title></head><body>%s</body></html>"
            % (title, body))


pages.PAGES.update({
    "/h1.html": page("历史一", "<a href='/h2.html'>h2</a>"),
    "/h2.html": page("历史二"),
    "/p1.html": page("页面一"),
    "/p4.html": page("页面四"),
    # The tone starts when the page is clicked, as a user starts sound.
    "/sound.html": page("有声", "<audio id='a' src='/tone.wav' loop></audio>"
                              "<div onclick='a.play()' style='position:fixed;inset:0'></div>"),
    "/guard.html": page("挽留", "<script>addEventListener('beforeunload',"
                              "function(e){e.preventDefault();e.returnValue='';});</script>"),
})


class Handler(pages.Handler):
    def do_GET(self):
        if self.path == "/tone.wav":
            return self.reply(200, TONE, "audio/wav")
        return pages.Handler.do_GET(self)


if __name__ == "__main__":
    pages.serve(Handler)
