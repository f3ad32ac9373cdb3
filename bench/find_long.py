#!/usr/bin/env python3
"""Find on a long page, the browser alone: a generated 2.5 MB contents page, "module" typed
into the find bar at 150 ms a key, then at once an address typed and Return.

Figures, one launch per run: from the last key until the page shows the first match (the page
puts "Find Hit" in its title when its selection becomes a match); the window's largest stall
from the first key until the typed page has loaded (the probe's 10 ms timer); and the typed
page's load, Return to its title, during the search against the same load from the same page
with no search (taken first in the same launch).

make bench runs it after the other measures, as many launches as runs (one line in run.py);
alone:
  python3 -B bench/find_long.py --kivo build-bench/kivo \\
      --probe build-bench/bench-tools/libkivo-probe.so [--runs 5]
"""
import argparse
import http.server
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import report, scenarios  # noqa: E402
from benchlib.session import Session  # noqa: E402

LONG_TITLE, HIT_TITLE, SMALL_TITLE = "Long contents", "Find Hit", "Find Bench Small"
TEXT = "module"
KEY_DELAY_MS = 150
FIRST_MATCH_MS = 1000.0
STALL_MS = 100.0
LOAD_ROOM_MS = 100.0  # the typed page may load this much later than with no search

# (key, label, number format), as the rows of report.ROWS
ROWS = [
    ("find_first_ms", "find, 2.5 MB page: last key to first match (ms)", "%.0f"),
    ("find_stall_ms", "  the window's largest stall (ms)", "%.0f"),
    ("find_load_ms", "  a page typed during the search: Return to title (ms)", "%.0f"),
    ("find_load_alone_ms", "  the same page with no search (ms)", "%.0f"),
    ("find_load_later_ms", "  later than with no search (ms)", "%+.0f"),
]


def long_page():
    """A documentation site's contents page: 380 sections of 50 entries, 2.5 MB, "module"
    three times an entry (57000 matches)."""
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title><script>"
             "document.addEventListener('selectionchange', function () {"
             " if (String(getSelection()).toLowerCase() === '%s') document.title = '%s'; });"
             "</script></head><body><h1>Contents</h1>" % (LONG_TITLE, TEXT, HIT_TITLE)]
    for section in range(380):
        parts.append("<h2>kivo.part%d</h2><ul>" % section)
        for k in range(50):
            parts.append("<li><a href='#p%d-%d'>kivo.part%d.module%d</a> (module) &mdash; "
                         "functions, classes and constants of the module, with examples</li>"
                         % (section, k, section, k))
        parts.append("</ul>")
    parts.append("</body></html>")
    return "".join(parts).encode()


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    pages = {"/long.html": long_page(),
             "/small.html": ("<!DOCTYPE html><html><head><title>%s</title></head><body><p>a small"
                             " page</p></body></html>" % SMALL_TITLE).encode()}

    def log_message(self, *args):
        pass

    def do_GET(self):
        body = self.pages.get(self.path)
        self.send_response(200 if body else 404)
        body = body or b"not found"
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


_server = None


def _url(path):
    global _server
    if _server is None:  # for the driver's whole run, in a thread of its own
        _server = _Server(("127.0.0.1", 0), _Handler)
        threading.Thread(target=_server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d%s" % (_server.server_address[1], path)


def _key_times(launch, since):
    return [e.t for e in launch.events[since:] if e.kind == "key"]


def _open(launch, url, title):
    """Ctrl+L, the address typed over the old one, Return; ms from the probe's Return until
    the title shows."""
    launch.key("ctrl+l")
    time.sleep(0.1)
    launch.key("ctrl+a")
    launch.type(url)
    since = launch.mark()
    t_key = scenarios.now_ms()
    launch.key("Return")
    shown = launch.wait_title(title, 60, since)
    keys = _key_times(launch, since)
    return shown.t - (keys[0] if keys else t_key)


def find_long(launch, into):
    launch.wait_title(LONG_TITLE, 60)
    time.sleep(1)
    into["find_load_alone_ms"] = _open(launch, _url("/small.html"), SMALL_TITLE)
    _open(launch, _url("/long.html"), LONG_TITLE)
    time.sleep(1)
    launch.key("ctrl+f")
    time.sleep(0.5)
    launch.ping()  # the largest gap starts afresh
    since = launch.mark()
    launch.session.xdotool("type", "--delay", KEY_DELAY_MS, TEXT, timeout=30)
    hit = launch.wait_title(HIT_TITLE, 300, since)
    keys = [t for t in _key_times(launch, since) if t <= hit.t]
    if len(keys) < len(TEXT):
        raise scenarios.Timeout("the probe saw %d of the %d keys" % (len(keys), len(TEXT)))
    into["find_first_ms"] = hit.t - keys[-1]
    into["find_load_ms"] = _open(launch, _url("/small.html"), SMALL_TITLE)
    pong, _ = launch.ping(300)
    into["find_stall_ms"] = float(pong.fields()[1])


def _launch(session, args, errors):
    """One launch of the browser on the long page; its figures (none when it failed, its
    error then in errors)."""
    got = scenarios.run_launch(session, args.kivo, [_url("/long.html")], args.probe,
                               report.BROWSER, find_long, args.keep)
    if "error" in got:
        errors.append(got.pop("error"))
    if "find_load_ms" in got and "find_load_alone_ms" in got:
        got["find_load_later_ms"] = got["find_load_ms"] - got["find_load_alone_ms"]
    return got


def _judge(vs, limit):
    """The report's verdict on the interval of the median where it has one; else on the
    median."""
    if not vs:
        return report.NO_DATA if hasattr(report, "NO_DATA") else "no data", None
    if hasattr(report, "interval"):
        iv = report.interval(vs)
        return report.judge(iv, limit), iv
    m = statistics.median(vs)
    return ("MET" if m <= limit else "NOT MET"), (m, m, m)


def text(results):
    """The rows and the verdict lines of the find figures, and how many targets were not met."""
    runs = results.get(report.BROWSER, [])
    lines = []
    for key, label, fmt in ROWS:
        vs = report.values(runs, key)
        cells = [fmt % x for x in (min(vs), statistics.median(vs), max(vs))] if vs else ["-"] * 3
        lines.append("%-44s %-9s %3d %9s %9s %9s" % (label, report.BROWSER, len(vs), *cells))
    lines.append("")
    unmet = 0
    for key, what, limit in (
            ("find_first_ms", "find on a 2.5 MB page, last key to the first match", FIRST_MATCH_MS),
            ("find_stall_ms", "find on a 2.5 MB page, the window's largest stall", STALL_MS),
            ("find_load_later_ms", "a page typed during the find, later than with no search",
             LOAD_ROOM_MS)):
        vs = report.values(runs, key)
        verdict, iv = _judge(vs, limit)
        unmet += verdict == "NOT MET"
        lines.append("%-13s %s: median %s ms, largest %s ms (target <= %.0f ms)" % (
            verdict, what, "-" if iv is None else "%.0f [%.0f, %.0f]" % iv,
            "%.0f" % max(vs) if vs else "-", limit))
    return "\n".join(lines), unmet


def rows(args, say):
    """As many launches as args.runs, under a private display of their own; prints the rows and
    the verdicts. Returns how many targets were not met (failed launches count as one)."""
    if getattr(args, "only_startup", False) or getattr(args, "only_tabs", False):
        return 0
    runs, errors = [], []
    say("find on a 2.5 MB page: %d launches" % args.runs)
    with Session() as session:
        for i in range(args.runs):
            runs.append(_launch(session, args, errors))
            say("find run %d: %s" % (i + 1, ", ".join(
                "%s %.0f" % (k, v) for k, v in sorted(runs[-1].items()))))
    out, unmet = text({report.BROWSER: runs})
    print()
    print(out)
    for e in errors:
        print("  " + e.replace("\n", "\n    "))
    return unmet + (1 if errors else 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kivo", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    args.probe = os.path.abspath(args.probe)
    return 0 if rows(args, lambda text: print(text, file=sys.stderr, flush=True)) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
