#!/usr/bin/env python3
"""Hostile pages for the page guards' end-to-end tests, on 127.0.0.1 only.

/double.html opens https://127.0.0.1:<tls port>/secure.html in a pop-up as the mouse goes down
anywhere on it (the first click of a double click); /flood.html asks for 1000 windows in one
click and says in its title how many it got; /alerts.html shows alerts in an endless loop;
/opener.html opens /alerts.html in a pop-up on a click; /questions.html asks confirm() and
prompt() on a click, puts the answers in its title, and asks before it is left; /plain.html is a
plain page. /control/log lists every request, "http <target>" or "https <target>".

With two arguments, a certificate and its key (PEM), it also serves /secure.html over HTTPS on
a port of its own. Prints the HTTP port on the first line of standard output, then serves until
stdin closes.
"""
import os
import ssl
import sys
import threading
import http.server

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pages import Server  # noqa: E402

log = []
lock = threading.Lock()
tls_port = [0]


def page(title, body):
    return ("<html><head><meta charset='utf-8'><title>" + title + "</title></head>"
            "<body style='margin:0'>" + body + "</body></html>")


def pages():
    secure = "https://127.0.0.1:%d/secure.html" % tls_port[0]
    return {
        "/double.html": page(
            "Double",
            "<div style='position:fixed;inset:0;background:#eef' id='bait'></div><script>"
            "document.getElementById('bait').addEventListener('mousedown', function () {"
            "  window.open('" + secure + "'); });</script>"),
        "/flood.html": page(
            "Flood",
            "<button style='display:block;width:300px;height:100px' id='flood'>flood</button>"
            "<script>document.getElementById('flood').onclick = function () {"
            "  var got = 0;"
            "  for (var i = 0; i < 1000; i++) if (window.open('/target.html?' + i)) got++;"
            "  document.title = 'opened ' + got + ' of 1000'; };</script>"),
        "/target.html": page("Target", "target"),
        "/alerts.html": page(
            "Alerts",
            "alerts<script>setTimeout(function () { while (true) alert('一次又一次'); }, 100);"
            "</script>"),
        "/plain.html": page("Plain", "plain"),
        "/opener.html": page(
            "Opener",
            "<div style='position:fixed;inset:0' id='area'></div><script>"
            "document.getElementById('area').onclick = function () {"
            "  window.open('/alerts.html'); };</script>"),
        "/questions.html": page(
            "Questions",
            "<div style='position:fixed;inset:0' id='area'></div><script>"
            "addEventListener('beforeunload', function (e) {"
            "  e.preventDefault(); e.returnValue = ''; });"
            "document.getElementById('area').onclick = function () {"
            "  var sure = confirm('确定吗？');"
            "  var name = prompt('名字', '默认');"
            "  document.title = 'answered ' + sure + ' ' + name; };</script>"),
        "/secure.html": page("Secure page", "secure"),
    }


def handler(scheme):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def reply(self, status, body):
            data = body.encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            if self.path == "/control/log":
                with lock:
                    return self.reply(200, "\n".join(log))
            with lock:
                log.append(scheme + " " + self.path)
            body = pages().get(self.path.split("?")[0])
            if body is None:
                return self.reply(404, "")
            return self.reply(200, body)

    return Handler


def start(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


if __name__ == "__main__":
    servers = []
    if len(sys.argv) == 3:
        secure = Server(("127.0.0.1", 0), handler("https"))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        tls_port[0] = secure.server_address[1]
        servers.append(start(secure))
    plain = Server(("127.0.0.1", 0), handler("http"))
    servers.append(start(plain))
    print(plain.server_address[1], flush=True)
    sys.stdin.read()
    for server in servers:
        server.shutdown()
