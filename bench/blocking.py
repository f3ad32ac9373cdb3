#!/usr/bin/env python3
"""Ads and trackers blocked, the browser with the content filters the build converts against the
same browser with none (KIVO_FILTERS_DIR names an empty folder), and against the barest window.

An ad-heavy page on 127.0.0.1 pulls scripts, images and frames from hosts the shipped lists
name; the browser reaches those hosts through the bench's own loopback proxy (http_proxy), which
answers each after AD_DELAY_MS, as ad servers do, and counts what it was asked.

Figures, per run, each from a fresh launch in one session (one cache, so the filters are
compiled by the first launch and loaded compiled by the later ones):
  - the first launch: how long the filters take to compile after the window shows, and the
    window's largest stall meanwhile (the probe's 10 ms timer);
  - the ad page opened from a first page: Return to its title (the page's load event), and the
    requests that reached listed hosts, with the filters and with none;
  - the web process's memory (PSS) 2 s after the ad page, with the filters and with none: the
    two started side by side on the ad page (which one first turns each run) and read
    together, so they split what they share and meet the machine's other programs alike, as
    the main bench's memory rows do;
  - start-up with compiled filters, exec to the first page's title, against the barest window
    and against the same browser with no filters (what the filters themselves cost); seen from
    outside (kivo-xtitle) when the bench has it, as the main start-up row is; three rounds of
    the three a run, each ratio judged over its pairs.

make bench runs it after the other measures (one line in run.py); alone:
  python3 -B bench/blocking.py --kivo build-bench/kivo --barest build-bench/bench-tools/kivo-barest \\
      --probe build-bench/bench-tools/libkivo-probe.so [--runs 5]
"""
import argparse
import glob
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import proctree, report, scenarios  # noqa: E402
from benchlib.launch import Launch  # noqa: E402
from benchlib.pages import PageServer, page_title  # noqa: E402
from benchlib.session import Session  # noqa: E402

AD_TITLE, FIRST_TITLE = "Ad Heavy Loaded", "Blocking Bench First"
AD_DELAY_MS = 80
LISTED = ("googletagmanager.com", "ads-twitter.com", "bat.bing.com", "scorecardresearch.com",
          "google-analytics.com", "adnxs.com", "criteo.com")
STALL_MS = 50.0
LOAD_RATIO = 1.0
STARTUP_RATIO = 1.03
STARTUP_ROUNDS = 3  # start-ups of each program per run
MEMORY_RATIO = 1.1

ROWS = [
    ("block_compile_ms", "filters: compile on first use (ms)", "%.0f"),
    ("block_stall_ms", "  the window's largest stall meanwhile (ms)", "%.0f"),
    ("block_listed_on", "ad page: requests to listed hosts, filters", "%.0f"),
    ("block_listed_off", "  the same with no filters", "%.0f"),
    ("block_load_on_ms", "ad page: Return to loaded, filters (ms)", "%.0f"),
    ("block_load_off_ms", "  the same with no filters (ms)", "%.0f"),
    ("block_web_on_mib", "ad page: web process PSS, filters (MiB)", "%.1f"),
    ("block_web_off_mib", "  the same with no filters (MiB)", "%.1f"),
    ("block_startup_ms", "start-up, compiled filters (ms)", "%.0f"),
    ("block_startup_barest_ms", "  the barest window (ms)", "%.0f"),
    ("block_startup_off_ms", "  the same browser with no filters (ms)", "%.0f"),
]

AD_PAGE = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Ad Heavy</title>"
           "<script src='http://www.googletagmanager.com/gtag/js?id=G-1'></script>"
           "<script src='http://static.ads-twitter.com/uwt.js'></script>"
           "<script src='http://bat.bing.com/bat.js'></script>"
           "<script src='http://www.google-analytics.com/analytics.js'></script>"
           "</head><body><h1>News of the day</h1>" +
           "".join("<p>Paragraph %d of the story, with enough words to fill a line or two of the"
                   " page as a news site's article does.</p>"
                   "<img src='http://b.scorecardresearch.com/p?c1=2&amp;n=%d' width=1 height=1>"
                   "<img src='http://static.criteo.com/img/ad%d.png' width=300 height=250>"
                   % (k, k, k) for k in range(12)) +
           "<iframe src='http://ib.adnxs.com/tt?id=1' width=300 height=250></iframe>"
           "<script>addEventListener('load', function () { document.title = '%s'; });</script>"
           "</body></html>" % AD_TITLE).encode()
FIRST_PAGE = ("<!DOCTYPE html><html><head><title>%s</title></head><body>first</body></html>"
              % FIRST_TITLE).encode()


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    asked = []  # hosts the proxy was asked for
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def _reply(self, body, kind="text/html; charset=utf-8"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith("http://"):  # as the proxy: a listed host's part
            host = self.path[len("http://"):].split("/", 1)[0]
            with self.lock:
                self.asked.append(host)
            time.sleep(AD_DELAY_MS / 1e3)
            kind = "text/javascript" if ".js" in self.path else "text/html"
            return self._reply(b"/* ad */" if kind == "text/javascript" else b"<p>ad</p>", kind)
        self._reply({"/ads.html": AD_PAGE, "/first.html": FIRST_PAGE}.get(
            self.path.split("?")[0], b"not found"))


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


_server = None


def _url(path):
    global _server
    if _server is None:
        _server = _Server(("127.0.0.1", 0), _Handler)
        threading.Thread(target=_server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d%s" % (_server.server_address[1], path)


def _listed_asked():
    with _Handler.lock:
        return sum(1 for h in _Handler.asked if any(h == d or h.endswith("." + d) for d in LISTED))


def _web_pss(launch):
    total = 0.0
    for pid, name in proctree.processes(launch.proc.pid):
        if proctree.is_web_process(name):
            one = proctree.own_memory(pid)
            total += one["pss"] if one else 0.0
    return total


def _ad_page(suffix):
    def scenario(launch, into):
        launch.wait_title(FIRST_TITLE, 60)
        time.sleep(3)  # compiled filters loaded (or none to load)
        launch.key("ctrl+l")
        time.sleep(0.1)
        launch.key("ctrl+a")
        launch.type(_url("/ads.html?" + suffix))
        before = _listed_asked()
        since = launch.mark()
        t_key = scenarios.now_ms()
        launch.key("Return")
        shown = launch.wait_title(AD_TITLE, 60, since)
        keys = [e.t for e in launch.events[since:] if e.kind == "key"]
        into["block_load_%s_ms" % suffix] = shown.t - (keys[0] if keys else t_key)
        time.sleep(2)
        into["block_listed_" + suffix] = _listed_asked() - before
    return scenario


def _memory_side_by_side(session, args, envs, keep=None):
    """[web process PSS] of the browser under each env, started at once on the ad page."""
    launches = []
    try:
        for n, env in enumerate(envs):
            launches.append(Launch(session, args.kivo, [_url("/ads.html?side%d" % n)], args.probe,
                                   report.BROWSER, env))
        for launch in launches:
            launch.wait_title(AD_TITLE, 60)
        time.sleep(2)
        return [_web_pss(launch) for launch in launches], None
    except Exception as e:  # noqa: BLE001 - reported; the other runs go on
        error = "side by side: %s: %s" % (type(e).__name__, e)
        if keep and launches:
            error += " (kept in %s)" % ", ".join(launch.keep(keep) for launch in launches)
        return None, error
    finally:
        for launch in launches:
            launch.close()


def _compile(store, parts):
    def scenario(launch, into):
        shown = launch.wait_title(FIRST_TITLE, 60)
        launch.ping()
        deadline = time.monotonic() + 300
        while len(glob.glob(os.path.join(store, "*.checksum"))) < parts:
            if time.monotonic() > deadline:
                raise scenarios.Timeout("the filters were not compiled in 300 s")
            time.sleep(0.05)
        into["block_compile_ms"] = scenarios.now_ms() - shown.t
        pong, _ = launch.ping(300)
        into["block_stall_ms"] = float(pong.fields()[1])
    return scenario


def _startup(title):
    def scenario(launch, into):
        into["startup"] = launch.wait_title(title, 60).t - launch.t0
    return scenario


def _started(got):
    """A launch's start-up: seen from outside when it was watched, else from inside."""
    outside = got.get("startup_outside")
    if isinstance(outside, list):
        outside = outside[0] if outside else None
    return outside if outside else got.get("startup")


def _judge(vs, limit):
    if not vs:
        return "no data", None
    iv = report.interval(vs) if hasattr(report, "interval") else (statistics.median(vs),) * 3
    return (report.judge(iv, limit) if hasattr(report, "judge")
            else "MET" if iv[1] <= limit else "NOT MET"), iv


def text(runs):
    lines = []
    for key, label, fmt in ROWS:
        vs = report.values(runs, key)
        cells = [fmt % x for x in (min(vs), statistics.median(vs), max(vs))] if vs else ["-"] * 3
        lines.append("%-44s %-9s %3d %9s %9s %9s" % (label, report.BROWSER, len(vs), *cells))
    lines.append("")

    def ratios(a, b):
        """Per pair: a run holds one figure of each, or a list of side-by-side rounds."""
        out = []
        for r in runs:
            if a in r and b in r:
                pairs = zip(r[a], r[b]) if isinstance(r[a], list) else [(r[a], r[b])]
                out.extend(x / y for x, y in pairs if y > 0)
        return out

    unmet = 0
    for what, vs, limit, unit in (
            ("requests to listed hosts with the filters", report.values(runs, "block_listed_on"),
             0, ""),
            ("the window's largest stall while the filters compile",
             report.values(runs, "block_stall_ms"), STALL_MS, " ms"),
            ("ad page load, filters / none", ratios("block_load_on_ms", "block_load_off_ms"),
             LOAD_RATIO, "x"),
            ("start-up with compiled filters / the barest window",
             ratios("block_startup_ms", "block_startup_barest_ms"), STARTUP_RATIO, "x"),
            ("start-up with compiled filters / with none",
             ratios("block_startup_ms", "block_startup_off_ms"), STARTUP_RATIO, "x"),
            ("web process memory, filters / none", ratios("block_web_on_mib", "block_web_off_mib"),
             MEMORY_RATIO, "x")):
        verdict, iv = _judge(vs, limit)
        unmet += verdict == "NOT MET"
        lines.append("%-13s %s: median %s%s (target <= %s%s)" % (
            verdict, what, "-" if iv is None else "%.3g [%.3g, %.3g]" % iv, unit, limit, unit))
    return "\n".join(lines), unmet


def rows(args, say):
    """The runs under a private display of their own; prints the rows and the verdicts. Returns
    how many targets were not met (failed launches count as one)."""
    if getattr(args, "only_startup", False) or getattr(args, "only_tabs", False):
        return 0
    filters = os.path.join(os.path.dirname(os.path.abspath(args.kivo)), "filters")
    parts = len(glob.glob(os.path.join(filters, "*.json")))
    if parts == 0:
        print("\nno content filters beside %s: the blocking rows are left out" % args.kivo)
        return 1
    runs, errors = [], []
    none = tempfile.mkdtemp(prefix="kivo-no-filters-")
    # The launches run a copy of the program in a folder of their own: the filters and their
    # compiler are named from beside the original.
    proxy = {"http_proxy": _url("/").rstrip("/"), "no_proxy": "127.0.0.1",
             "KIVO_FILTER_COMPILER": os.path.join(os.path.dirname(os.path.abspath(args.kivo)),
                                                  "kivo-filter-compile")}
    on = dict(proxy, KIVO_FILTERS_DIR=filters)
    off = dict(proxy, KIVO_FILTERS_DIR=none)
    say("blocking: %d runs" % args.runs)
    with Session() as session, PageServer() as pages:
        store = os.path.join(session.tmp, "home", "cache", "kivo-browser", "content-filters")

        watcher = getattr(args, "xtitle", None)

        def launch(exe, urls, scenario, label, env, watch=False):
            got = scenarios.run_launch(session, exe, urls, args.probe, label, scenario,
                                       args.keep, watcher if watch else None, env=env)
            if "error" in got:
                errors.append(got.pop("error"))
            return got

        first = launch(args.kivo, [_url("/first.html")], _compile(store, parts), report.BROWSER,
                       on)
        for i in range(args.runs):
            run = dict(first) if i == 0 else {}
            run.update(launch(args.kivo, [_url("/first.html")], _ad_page("on"), report.BROWSER, on))
            run.update(launch(args.kivo, [_url("/first.html")], _ad_page("off"), report.BROWSER,
                              off))
            # The three start-ups, STARTUP_ROUNDS times, in an order that turns each round: one
            # start-up varies by a tenth from the next, so each ratio rests on several pairs.
            starts = [("block_startup_ms", args.kivo, report.BROWSER, on),
                      ("block_startup_barest_ms", args.barest, report.BAREST, {}),
                      ("block_startup_off_ms", args.kivo, report.BROWSER, off)]
            for k in range(STARTUP_ROUNDS):
                turn = (i * STARTUP_ROUNDS + k) % 3
                took = {}
                for key, exe, label, env in starts[turn:] + starts[:turn]:
                    took[key] = _started(launch(exe, [pages.url("/page1.html")],
                                                _startup(page_title(1)), label, env, watch=True))
                if all(took.values()):
                    for key, ms in took.items():
                        run.setdefault(key, []).append(ms)
            pair = [("block_web_on_mib", on), ("block_web_off_mib", off)]
            pair = pair[i % 2:] + pair[:i % 2]
            pss, error = _memory_side_by_side(session, args, [env for _, env in pair], args.keep)
            if error:
                errors.append(error)
            else:
                run.update({key: v for (key, _), v in zip(pair, pss)})
            runs.append(run)
            say("blocking run %d: %s" % (i + 1, ", ".join(
                "%s %s" % (key, "/".join("%.0f" % x for x in v) if isinstance(v, list)
                           else "%.0f" % v) for key, v in sorted(run.items()))))
    os.rmdir(none)
    out, unmet = text(runs)
    print()
    print(out)
    for e in errors:
        print("  " + e.replace("\n", "\n    "))
    return unmet + (1 if errors else 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kivo", required=True)
    parser.add_argument("--barest", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--xtitle", help="kivo-xtitle: start-up seen from outside")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    args.probe = os.path.abspath(args.probe)
    return 0 if rows(args, lambda t: print(t, file=sys.stderr, flush=True)) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
