#!/usr/bin/env python3
"""Pages for the page tools' tests, on 127.0.0.1 only: a text field, a page with a picture
whose bytes are known (tabs, angle brackets, Chinese, a last line without a newline), and a
page that tells its colour scheme. Serves as pages.py does."""
import pages

# The bytes a source tab and a saved page must give back exactly.
SOURCE = ("<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>源页</title></head>\n"
          "<body>\n\t<p class=\"x\">a &amp; b &lt;c&gt; 中文</p>\n"
          "<img id='pic' src='/pic.png'>\n</body></html>")

pages.PAGES.update({
    "/source.html": SOURCE,
    "/field.html": "<html><head><meta charset='utf-8'><title>输入</title></head><body>"
                   "<textarea id='t' spellcheck='true' style='position:fixed;left:20px;top:20px;"
                   "width:400px;height:120px;font-size:24px'></textarea></body></html>",
    # A field over the whole page in large letters: a click anywhere lands on a word.
    "/words.html": "<html><head><meta charset='utf-8'><title>拼写</title></head><body>"
                   "<textarea id='t' spellcheck='true' autofocus style='position:fixed;inset:0;"
                   "width:100%;height:100%;font-size:64px;line-height:64px'></textarea>"
                   # F2 fills the field with Han words as typing would (one key, where xdotool
                   # would change the keyboard map for each character), spaced so that every
                   # line has them in the same places; the caption says when the field holds
                   # them only, and how many characters.
                   "<script>t.onkeydown = e => { if (e.key != 'F2') return; e.preventDefault();"
                   " t.select(); document.execCommand('insertText', false, '中文 '.repeat(40)) };"
                   "t.oninput = () => document.title = "
                   "/^[\\u4e00-\\u9fff ]+$/.test(t.value) ? '只有中文' + t.value.length : '拼写'"
                   "</script>"
                   "</body></html>",
    # The page tells the server what it sees of the desktop's colour scheme.
    "/scheme.html": "<html><head><meta charset='utf-8'><title>配色</title></head><body>"
                    "<p>dark?</p><script>fetch('/report?dark=' + "
                    "matchMedia('(prefers-color-scheme: dark)').matches)</script></body></html>",
})


class Handler(pages.Handler):
    def do_GET(self):
        if self.path == "/pic.png":
            return self.reply(200, pages.PNG_16, "image/png")
        return pages.Handler.do_GET(self)


if __name__ == "__main__":
    pages.serve(Handler)
