#!/usr/bin/env python3
"""The benchmark: the browser against the reference, run by run, under a private display.

make bench builds both programs and the probe (Release) and runs this. See README.md here.
"""
import argparse
import functools
import os
import platform
import subprocess
import sys
import tempfile
import time

import history_window
from benchlib import manytabs, proctree, report, scenarios, smaps
from benchlib.pages import PAGE_COUNT, PageServer
from benchlib.session import Session


def _say(text):
    print(text, file=sys.stderr, flush=True)


def _webkit_version():
    try:
        return subprocess.run(["pkg-config", "--modversion", "webkit2gtk-4.1"],
                              capture_output=True, text=True, timeout=10).stdout.strip()
    except OSError:
        return "?"


# Start-up only launches per run and program, besides the main one: their side-by-side pairs
# decide the start-up targets, and a launch's start-up spreads far on a shared machine.
EXTRA_STARTUPS = 8


class Bench:
    def __init__(self, args, session, server):
        self.args, self.session, self.server = args, session, server
        self.results = {name: [] for name in report.PROGRAMS}
        self.errors = []

    def launch(self, name, urls, scenario, watch=False, env=None):
        """One launch; watch: start-up is also timed from outside, through the X server."""
        exe = {report.BROWSER: self.args.kivo, report.BAREST: self.args.barest}.get(
            name, self.args.reference)
        args = (["--related"] if name == report.SHARED else []) + urls
        figures = scenarios.run_launch(self.session, exe, args, self.args.probe, name, scenario,
                                       self.args.keep, self.args.xtitle if watch else None, env)
        if name == report.SHARED:  # its start-up is the reference's; only its tabs differ
            for key in [k for k in figures if k.startswith("startup")]:
                del figures[key]
        if "error" in figures:
            self.errors.append(figures.pop("error"))
            _say("  error: " + self.errors[-1].splitlines()[0])
        return figures

    def main_figures(self, name):
        s = self.server
        if name == report.BROWSER:
            return self.launch(name, [s.url("/page1.html")],
                               functools.partial(scenarios.browser_main, server=s), watch=True)
        one = self.launch(name, [s.url("/page1.html")],
                          functools.partial(scenarios.reference_one, server=s),
                          watch=name == report.REFERENCE)
        pages = [s.url("/page%d.html" % k) for k in range(1, PAGE_COUNT + 1)]
        five = self.launch(name, pages, functools.partial(
            scenarios.reference_five, server=s, web_one=one.get("one_web", 1)))
        one.update(five)
        return one

    def stall_figures(self, name, case):
        return self.launch(name, [scenarios.go_url(self.server, case)],
                           functools.partial(scenarios.title_stall, server=self.server, case=case))

    def start_up_figures(self, name, into):
        """One launch that only starts; adds its figures to into and returns its start-up, from
        inside and from outside."""
        figures = self.launch(name, [self.server.url("/page1.html")], scenarios.start_up_only,
                              watch=True)
        for key, vs in figures.items():
            into.setdefault(key, []).extend(vs)
        return (figures.get("startup", [None])[0], figures.get("startup_outside", [None])[0])

    def side_by_side_figures(self, index, figures):
        """Two pairs, each started together on one page (which one first turns each run) and
        read together once both have settled: the browser and the reference for the tree's
        PSS, the browser and the barest window for the UI process's. Two, not three at once:
        what they share is then split between two programs, as in each pair."""
        for other, keys in ((report.REFERENCE, ("sbs_pss", "sbs_anon")),
                            (report.BAREST, ("ui_pss", "ui_anon"))):
            pair = [(report.BROWSER, self.args.kivo),
                    (other, self.args.barest if other == report.BAREST else self.args.reference)]
            got = scenarios.side_by_side(self.session, pair[index % 2:] + pair[:index % 2],
                                         self.args.probe, self.server.url("/page1.html"),
                                         self.args.keep)
            for name, into in got.items():
                if "error" in into:
                    self.errors.append(into.pop("error"))
                    _say("  error: " + self.errors[-1].splitlines()[0])
                for key in keys:
                    if key in into:
                        figures[name][key] = into[key]
                figures[name].setdefault("settle_ms", []).extend(into.get("settle_ms", []))
                figures[name]["unsettled"] = (figures[name].get("unsettled", 0) +
                                              into.get("unsettled", 0))

    def warm_up(self):
        """One uncounted start of each: the bus starts its services, the caches fill."""
        for name in (report.BROWSER, report.REFERENCE, report.BAREST):
            self.launch(name, [self.server.url("/page1.html")], scenarios.start_up_only)

    def many_tabs(self, into):
        """The browser with 30 tabs under the pressure switch, and with 100 tabs, added to a
        run's figures. Their own start-ups and 1-page figures stay out of the run's (they would
        replace its start-ups and the 1-page PSS its extra tabs are measured from); the
        thirty-tab launch's 1-page PSS is kept apart, its background tabs' base."""
        s = self.server
        folder = tempfile.mkdtemp(prefix="pressure-", dir=self.session.tmp)
        thirty = self.launch(report.BROWSER, [s.url("/page1.html")], functools.partial(
            manytabs.thirty, server=s, folder=folder), env=manytabs.pressure_env(folder))
        hundred = self.launch(report.BROWSER, [s.url("/page1.html")],
                              functools.partial(manytabs.hundred, server=s))
        if "one_pss" in thirty:
            thirty["thirty_one_pss"] = thirty["one_pss"]
        for figures in (thirty, hundred):
            for key in [k for k in figures if k.startswith(("startup", "one_"))]:
                del figures[key]
            into.update(figures)

    def run(self, index):
        """One run: every program through every scenario, in an order that turns each run."""
        names = [report.BROWSER, report.REFERENCE, report.SHARED]
        names = names[index % 3:] + names[:index % 3]
        pair = [n for n in names if n != report.SHARED]
        starters = pair + [report.BAREST] if index % 2 else [report.BAREST] + pair
        figures = {name: {} for name in report.PROGRAMS}
        if not self.args.only_startup:
            for name in names:
                figures[name].update(self.main_figures(name))
        for _ in range(EXTRA_STARTUPS + (1 if self.args.only_startup else 0)):
            took = {name: self.start_up_figures(name, figures[name]) for name in starters}
            (k, k_out), (r, _), (_, b_out) = (took[report.BROWSER], took[report.REFERENCE],
                                              took[report.BAREST])
            if k and r:  # launches side by side: ratios that slow phases spare
                figures[report.BROWSER].setdefault("startup_pair", []).append(k / r)
            if k_out and b_out:
                figures[report.BROWSER].setdefault("startup_pair_barest", []).append(k_out / b_out)
        if not self.args.only_startup:
            self.side_by_side_figures(index, figures)
        for case in () if self.args.only_startup else ("slow", "never"):
            for name in pair:
                figures[name].update(self.stall_figures(name, case))
        for name in report.PROGRAMS:
            self.results[name].append(figures[name])
        k, r = figures[report.BROWSER], figures[report.REFERENCE]
        b = figures[report.BAREST]
        _say("run %d: start-up %s / %s ms, PSS 1 page side by side %s / %s MiB, UI process %s /"
             " %s MiB (barest), new tab %s / %s ms, stall %s / %s ms; load %s" % (
                 index + 1, _f(k, "startup"), _f(r, "startup"), _f(k, "sbs_pss", "%.1f"),
                 _f(r, "sbs_pss", "%.1f"), _f(k, "ui_pss", "%.1f"), _f(b, "ui_pss", "%.1f"),
                 _f(k, "newtab"), _f(r, "newtab"), _f(k, "stall_slow"), _f(r, "stall_slow"),
                 _load()))


def _f(figures, key, fmt="%.0f"):
    v = figures.get(key)
    if isinstance(v, list):
        v = sorted(v)[len(v) // 2] if v else None
    return "-" if v is None else fmt % v


def _load():
    """The machine's load average over 1, 5 and 15 minutes (other work shares the machine)."""
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "?"


def ui_breakdown(args):
    """What the browser's UI process holds beyond the barest window's: their PSS by mapping,
    started side by side on one page, once both have settled (after one uncounted start)."""
    with PageServer() as server, Session() as session:
        programs = [(report.BROWSER, args.kivo), (report.BAREST, args.barest)]
        url = server.url("/page1.html")
        scenarios.side_by_side(session, programs, args.probe, url)
        got = scenarios.side_by_side(session, programs, args.probe, url, args.keep, True)
    if any("error" in g for g in got.values()):
        print("\n".join(g["error"] for g in got.values() if "error" in g))
        return 1
    k, b = got[report.BROWSER], got[report.BAREST]
    print("The UI processes side by side on one page, PSS by mapping (MiB); settled after %.0f ms"
          % k["settle_ms"][0])
    print(smaps.text(k["mappings"], b["mappings"], report.BROWSER, report.BAREST))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kivo", required=True, help="the browser's executable")
    parser.add_argument("--reference", required=True, help="the reference's executable")
    parser.add_argument("--barest", required=True, help="the barest window's executable")
    parser.add_argument("--xtitle", required=True, help="the outside title watcher")
    parser.add_argument("--probe", required=True, help="the probe module (libkivo-probe.so)")
    parser.add_argument("--runs", type=int, default=7,
                        help="runs (at least %d: each target is judged on their spread)"
                        % report.MIN_RUNS)
    parser.add_argument("--max-minutes", type=float, default=25,
                        help="start no further run after this long, once %d have run"
                        % report.MIN_RUNS)
    parser.add_argument("--only-startup", action="store_true",
                        help="measure start-up alone (five side-by-side launches per run)")
    parser.add_argument("--tab-runs", type=int, default=1,
                        help="launches with 30 and with 100 tabs (each takes minutes)")
    parser.add_argument("--only-tabs", action="store_true",
                        help="measure the 30- and 100-tab launches alone")
    parser.add_argument("--ui-breakdown", action="store_true",
                        help="only compare the browser's UI process with the barest window's,"
                        " mapping by mapping (both started side by side on one page)")
    parser.add_argument("--keep", help="folder for the screen and logs of a failed launch")
    args = parser.parse_args()
    if args.runs < report.MIN_RUNS and not args.only_tabs:
        parser.error("--runs: at least %d" % report.MIN_RUNS)
    for path in (args.kivo, args.reference, args.barest, args.xtitle, args.probe):
        if not os.path.isfile(path):
            parser.error("not found: " + path)
    args.probe = os.path.abspath(args.probe)
    args.xtitle = os.path.abspath(args.xtitle)
    if args.ui_breakdown:
        return ui_breakdown(args)
    started = time.monotonic()
    load_before = _load()
    with PageServer() as server, Session() as session:
        bench = Bench(args, session, server)
        _say("warming up (not counted)")
        bench.warm_up()
        bench.errors.clear()
        for i in range(0 if args.only_tabs else args.runs):
            if i >= report.MIN_RUNS and time.monotonic() - started > args.max_minutes * 60:
                _say("stopping after %d runs: over %.0f minutes" % (i, args.max_minutes))
                break
            bench.run(i)
        for i in range(args.tab_runs):
            _say("many tabs %d of %d" % (i + 1, args.tab_runs))
            if i >= len(bench.results[report.BROWSER]):
                for name in report.PROGRAMS:
                    bench.results[name].append({})
            bench.many_tabs(bench.results[report.BROWSER][i])
        history = history_window.measure(args.kivo, session)
    root = os.geteuid() == 0
    print()
    print("KIVO浏览器M1 against the reference (a window with a notebook of bare WebKit views)")
    print("WebKitGTK %s, %s, %d CPUs, %s; %d runs each, interleaved; %.1f min" % (
        _webkit_version(), platform.release(), os.cpu_count() or 0,
        "as root (WebKit sandbox off in both)" if root else "as a user (WebKit sandbox on in both)",
        len(bench.results[report.BROWSER]), (time.monotonic() - started) / 60))
    print("the machine's load average (1, 5, 15 min) at the start %s, at the end %s" % (
        load_before, _load()))
    print("memory: read once three samples %.0f ms apart lie within %.0f %% of each other"
          " (at most %.0f s after the title)" % (proctree.INTERVAL_S * 1e3,
                                                 proctree.WITHIN * 100, proctree.CAP_S))
    print("ratio: a program's median / the reference's median (or the median of the row's"
          " base), measured in the same runs;")
    print("paired: the median of the browser's ratios to it run by run (or launch by launch"
          " side by side) [%.0f %% bootstrap interval]" % (report.CONFIDENCE * 100))
    print("shared: the reference with all its views on one web process (--related)")
    print()
    print(report.table(bench.results))
    print()
    text, unmet = report.verdicts(bench.results)
    print(text)
    print()
    print(history[0])
    unmet += history[1]
    unmet += __import__("history_rows").rows(args, _say)  # bench/history_rows.py
    unmet += __import__("find_long").rows(args, _say)  # bench/find_long.py
    unmet += __import__("blocking").rows(args, _say)  # bench/blocking.py
    unmet += __import__("session_rows").rows(args, _say)  # bench/session_rows.py
    if bench.errors:
        print()
        print("%d launches failed:" % len(bench.errors))
        for e in bench.errors:
            print("  " + e.replace("\n", "\n    "))
    if unmet:
        print()
        print("%d target%s not met (a target within noise does not fail)" % (
            unmet, "" if unmet == 1 else "s"))
    return 0 if not bench.errors and not unmet else 1


if __name__ == "__main__":
    sys.exit(main())
