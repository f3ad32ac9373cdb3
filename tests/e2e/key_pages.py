#!/usr/bin/env python3
"""Pages for the tests of the keys a page has first, and of printing, on 127.0.0.1 only.
Serves as pages.py does.

Each key page keeps every key it is given, as "ctrl+shift+f", in window.seen (Ctrl, Shift
and Alt pressed alone are not kept). The editors take their shortcuts, as a web editor does:
every key with Ctrl or Alt and every function key is theirs (preventDefault); Ctrl+F shows
their own search box and Ctrl+D deletes the line the caret is on. The plain page takes none.
"""
import pages

KEEP = ("<script>var seen=[];"
        "function name(e){return (e.ctrlKey?'ctrl+':'')+(e.shiftKey?'shift+':'')"
        "+(e.altKey?'alt+':'')+e.key.toLowerCase();}"
        "addEventListener('keydown',function(e){"
        "if(['Control','Shift','Alt','Meta'].indexOf(e.key)<0){seen.push(name(e));"
        "document.getElementById('seen').textContent=seen.join(' ');}"
        "%s},true);</script>")

TAKE = ("if(!(e.ctrlKey||e.altKey||/^F[0-9]+$/.test(e.key)))return;e.preventDefault();"
        "var t=document.getElementById('text');"
        "if(e.ctrlKey&&e.key.toLowerCase()=='f')document.getElementById('search').hidden=false;"
        "if(e.ctrlKey&&e.key.toLowerCase()=='d'){"
        "var start=t.value.lastIndexOf('\\n',t.selectionStart-1)+1,end=t.value.indexOf('\\n',start);"
        "t.value=t.value.slice(0,start)+(end<0?'':t.value.slice(end+1));}")


def editor(title):
    return ("<html><head><meta charset='utf-8'><title>%s</title></head>"
            "<body style='margin:0'>"
            "<textarea id='text' style='display:block;width:100%%;height:200px'>"
            "第一行\n第二行\n第三行</textarea>"
            "<div id='search' hidden style='background:#ffc'>编辑器自己的查找：<input></div>"
            "<p>页面收到的键：<span id='seen'></span></p>%s</body></html>"
            % (title, KEEP % TAKE))


pages.PAGES.update({
    "/editor.html": editor("编辑器"),
    "/editor2.html": editor("编辑器二"),
    "/plain-keys.html": "<html><head><meta charset='utf-8'><title>普通页</title></head>"
                        "<body style='margin:0;height:300px'><p>页面收到的键：<span id='seen'></span></p>"
                        + KEEP % "" + "</body></html>",
    # Keeps its keys as the plain page does, and soon asks the user something.
    "/asks.html": "<html><head><meta charset='utf-8'><title>提问页</title></head>"
                  "<body style='margin:0;height:300px'><p>页面收到的键：<span id='seen'></span></p>"
                  + KEEP % "" + "<script>setTimeout(function(){alert('你好');},300);</script>"
                  "</body></html>",
    # A title that is no file name as it stands: a separator and a leading dot.
    "/report.html": "<html><head><meta charset='utf-8'><title>.季度报告 1/2 (草稿)</title></head>"
                    "<body><h1>季度报告</h1><p>第一页的内容。</p></body></html>",
})

if __name__ == "__main__":
    pages.serve(pages.Handler)
