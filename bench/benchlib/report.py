"""The table: min / median / max per program and the browser's median against the reference's."""
import statistics

BROWSER, REFERENCE, SHARED, BAREST = "kivo", "reference", "shared", "barest"
PROGRAMS = (BROWSER, REFERENCE, SHARED, BAREST)
PAIR = (BROWSER, REFERENCE)
TICK_MS = 10.0  # the probe's timer: a gap is known to within one tick
STARTUP_RATIO = 1.05
NEW_TAB_MS = 100.0
CLOSED_PSS_PCT = 10.0
ONE_PAGE_PSS_RATIO = 1.05
EXTRA_TAB_PSS_RATIO = 1.0
ICON_DELAY_MS = 200.0
STALL_SLACK_MS = 20.0
HTTP_TIMEOUT_MS = 10000.0
BAREST_RATIO = 1.03
ASLEEP_PCT = 15.0
WAKE_RATIO = 1.2
MANY_NEW_TAB_MS = 100.0
MANY_SWITCH_MS = 50.0
MANY_CLOSE_MS = 50.0
UI_PER_TAB_MIB = 1.0


def _derived(run):
    run = dict(run)
    if "five_pss" in run and "one_pss" in run:
        run["per_tab"] = (run["five_pss"] - run["one_pss"]) / 4
        run["per_tab_anon"] = (run["five_anon"] - run["one_anon"]) / 4
    if "closed_pss" in run and "one_pss" in run:
        run["closed_vs_one"] = 100.0 * run["closed_pss"] / run["one_pss"] - 100.0
        run["closed_vs_one_anon"] = 100.0 * run["closed_anon"] / run["one_anon"] - 100.0
    if "closed_web" in run and "one_web" in run:
        run["web_left"] = run["closed_web"] - run["one_web"]
    if "thirty_pss" in run and "slept_pss" in run and "one_pss" in run:
        awake, asleep = run["thirty_pss"] - run["one_pss"], run["slept_pss"] - run["one_pss"]
        run["background_awake"], run["background_asleep"] = awake, asleep
        run["asleep_pct"] = 100.0 * asleep / awake if awake > 0 else None
    if "ui100_pss" in run and "ui2_pss" in run:
        run["ui_per_tab"] = (run["ui100_pss"] - run["ui2_pss"]) / 98
        run["ui_per_tab_anon"] = (run["ui100_anon"] - run["ui2_anon"]) / 98
    return run


# (key, label, number format)
ROWS = [
    ("startup", "start-up: exec to page title (ms)", "%.0f"),
    ("startup_outside", "  seen from outside: exec to X title (ms)", "%.0f"),
    ("startup_gtk", "  exec to GTK start (ms)", "%.0f"),
    ("startup_view", "  exec to first web view (ms)", "%.0f"),
    ("startup_load", "  exec to load start (ms)", "%.0f"),
    ("one_pss", "PSS, 1 page (MiB)", "%.1f"),
    ("one_anon", "  anonymous part (MiB)", "%.1f"),
    ("five_pss", "PSS, 5 pages (MiB)", "%.1f"),
    ("five_anon", "  anonymous part (MiB)", "%.1f"),
    ("per_tab", "  each extra tab (MiB)", "%.1f"),
    ("per_tab_anon", "  each extra tab, anonymous part (MiB)", "%.1f"),
    ("newtab", "new tab: press to current on about:Tabs (ms)", "%.0f"),
    ("newtab_loaded", "  to about:Tabs loaded (ms)", "%.0f"),
    ("closed_pss", "closed 4 of 5: PSS (MiB)", "%.1f"),
    ("closed_anon", "  anonymous part (MiB)", "%.1f"),
    ("closed_vs_one", "  against the 1-page PSS (%)", "%+.1f"),
    ("closed_vs_one_anon", "  anonymous part against 1 page (%)", "%+.1f"),
    ("one_procs", "processes, 1 page", "%.0f"),
    ("five_procs", "processes, 5 pages", "%.0f"),
    ("closed_procs", "processes, closed 4 of 5", "%.0f"),
    ("web_left", "  web processes left over", "%.0f"),
    ("web_gone_ms", "  until they were gone (ms)", "%.0f"),
    ("stall_slow", "title stall, icon after 200 ms (ms)", "%.0f"),
    ("icon_requests_slow", "  icon requests per navigation", "%.0f"),
    ("stall_never", "title stall, icon never answers (ms)", "%.0f"),
    ("icon_requests_never", "  icon requests per navigation", "%.0f"),
    ("thirty_pss", "30 pages: PSS awake (MiB)", "%.1f"),
    ("slept_pss", "  after the pressure signal (MiB)", "%.1f"),
    ("background_awake", "  29 background tabs awake (MiB)", "%.1f"),
    ("background_asleep", "  29 background tabs asleep (MiB)", "%.1f"),
    ("asleep_pct", "  asleep against awake (%)", "%.1f"),
    ("wake_ms", "waking a tab: press to page loaded (ms)", "%.0f"),
    ("new_tab_page_ms", "  that page in a new tab (ms)", "%.0f"),
    ("newtab100", "100 tabs: new tab (ms)", "%.0f"),
    ("switch100", "  tab switch (ms)", "%.0f"),
    ("close100", "  closing a tab (ms)", "%.0f"),
    ("ui2_pss", "  UI process PSS with 2 tabs (MiB)", "%.1f"),
    ("ui100_pss", "  UI process PSS with 100 tabs (MiB)", "%.1f"),
    ("ui_per_tab", "  UI process per tab (MiB)", "%.2f"),
    ("ui_per_tab_anon", "  UI process per tab, anonymous (MiB)", "%.2f"),
]


def values(runs, key):
    out = []
    for run in runs:
        v = _derived(run).get(key)
        if isinstance(v, list):
            out.extend(v)
        elif v is not None:
            out.append(v)
    return out


def _stats(vs):
    return (min(vs), statistics.median(vs), max(vs)) if vs else None


def table(results):
    head = "%-44s %-9s %3s %9s %9s %9s %7s" % ("measure", "program", "n", "min", "median", "max",
                                               "ratio")
    lines = [head, "-" * len(head)]
    for key, label, fmt in ROWS:
        ref = _stats(values(results[REFERENCE], key))
        first = True
        for name in PROGRAMS:
            vs = values(results.get(name, []), key)
            if not vs and name not in PAIR:
                continue
            s = _stats(vs)
            cells = [fmt % x for x in s] if s else ["-"] * 3
            ratio = ""
            if name != REFERENCE and s and ref and ref[1] > 0 and not fmt.startswith("%+"):
                ratio = "%.2f" % (s[1] / ref[1])
            lines.append("%-44s %-9s %3d %9s %9s %9s %7s" % (label if first else "", name,
                                                            len(vs), *cells, ratio))
            first = False
    return "\n".join(lines)


def _median(results, name, key):
    vs = values(results.get(name, []), key)
    return statistics.median(vs) if vs else None


def verdicts(results):
    """One line per target: met or not, with the figure that decides it; and how many were
    not met."""
    lines = []
    unmet = []

    def line(ok, text):
        if ok is False:
            unmet.append(text)
        lines.append("%-8s %s" % ("no data" if ok is None else ("MET" if ok else "NOT MET"), text))

    ours, ref = _median(results, BROWSER, "startup"), _median(results, REFERENCE, "startup")
    paired = _median(results, BROWSER, "startup_pair")
    if ours and ref:
        line(ours <= STARTUP_RATIO * ref, "start-up median %.0f ms = %.3f x the reference's %.0f ms"
             " (target <= %.2f x; median of the ratios of side-by-side launches: %s)"
             % (ours, ours / ref, ref, STARTUP_RATIO, _fmt(paired, "%.3f")))
    else:
        line(None, "start-up")
    for key, what, limit in (("one_pss", "PSS with 1 page", ONE_PAGE_PSS_RATIO),
                             ("per_tab", "PSS of each extra tab", EXTRA_TAB_PSS_RATIO)):
        ours, ref = _median(results, BROWSER, key), _median(results, REFERENCE, key)
        line(None if not (ours and ref) else ours <= limit * ref,
             "%s: median %s MiB = %s x the reference's %s MiB (target <= %.2f x; one shared web"
             " process %s MiB)" % (what, _fmt(ours, "%.1f"),
                                   _fmt(ours / ref if ours and ref else None, "%.3f"),
                                   _fmt(ref, "%.1f"), limit,
                                   _fmt(_median(results, SHARED, key), "%.1f")))
    tab = _median(results, BROWSER, "newtab")
    line(None if tab is None else tab <= NEW_TAB_MS,
         "new tab, current on about:Tabs: median %s ms (target <= %.0f ms; the reference %s ms,"
         " one shared web process %s ms)" % (_fmt(tab), NEW_TAB_MS,
                                             _fmt(_median(results, REFERENCE, "newtab")),
                                             _fmt(_median(results, SHARED, "newtab"))))
    # Not a target: a tab of its own process waits for that process to start.
    lines.append("%-8s new tab, about:Tabs loaded in its own web process: median %s ms (the"
                 " reference %s ms, one shared web process %s ms)"
                 % ("FIGURE", _fmt(_median(results, BROWSER, "newtab_loaded")),
                    _fmt(_median(results, REFERENCE, "newtab_loaded")),
                    _fmt(_median(results, SHARED, "newtab_loaded"))))
    left = values(results[BROWSER], "web_left")
    line(None if not left else max(left) <= 0,
         "web processes of the closed tabs gone in %d of %d runs" % (
             sum(1 for v in left if v <= 0), len(left)))
    grown = _median(results, BROWSER, "closed_vs_one")
    line(None if grown is None else abs(grown) <= CLOSED_PSS_PCT,
         "PSS after closing 4 of 5: median %s %% against the 1-page figure, anonymous part %s %%"
         " (target within %.0f %%)" % (_fmt(grown, "%+.1f"),
                                       _fmt(_median(results, BROWSER, "closed_vs_one_anon"),
                                            "%+.1f"), CLOSED_PSS_PCT))
    slow = values(results[BROWSER], "stall_slow")
    line(None if not slow else max(slow) <= ICON_DELAY_MS + STALL_SLACK_MS,
         "title stall with the icon after 200 ms: largest %s ms, median %s ms (target <= %.0f ms"
         " in every run)" % (_fmt(max(slow) if slow else None),
                             _fmt(_median(results, BROWSER, "stall_slow")),
                             ICON_DELAY_MS + STALL_SLACK_MS))
    never = values(results[BROWSER], "stall_never")
    line(None if not never else max(never) <= HTTP_TIMEOUT_MS + TICK_MS,
         "title stall with an icon that never comes: largest %s ms (target: the %.0f ms HTTP"
         " time-out, to within the timer's %.0f ms tick)"
         % (_fmt(max(never) if never else None), HTTP_TIMEOUT_MS, TICK_MS))
    ours = _median(results, BROWSER, "startup_outside")
    bare = _median(results, BAREST, "startup_outside")
    line(None if not (ours and bare) else ours <= BAREST_RATIO * bare,
         "start-up seen from outside: median %s ms = %s x the barest window's %s ms (target <= "
         "%.2f x; median of the side-by-side ratios %s; from inside %s x)"
         % (_fmt(ours), _fmt(ours / bare if ours and bare else None, "%.3f"), _fmt(bare),
            BAREST_RATIO, _fmt(_median(results, BROWSER, "startup_pair_barest"), "%.3f"),
            _fmt(_ratio(results, "startup", BAREST), "%.3f")))
    pct = _median(results, BROWSER, "asleep_pct")
    line(None if pct is None else pct <= ASLEEP_PCT,
         "29 background tabs asleep cost %s %% of what they cost awake (target <= %.0f %%)"
         % (_fmt(pct, "%.1f"), ASLEEP_PCT))
    wake, fresh = _median(results, BROWSER, "wake_ms"), _median(results, BROWSER,
                                                               "new_tab_page_ms")
    line(None if not (wake and fresh) else wake <= WAKE_RATIO * fresh,
         "waking a sleeping tab: median %s ms = %s x loading its page in a new tab, %s ms"
         " (target <= %.1f x)" % (_fmt(wake), _fmt(wake / fresh if wake and fresh else None,
                                                   "%.2f"), _fmt(fresh), WAKE_RATIO))
    for key, what, limit in (("newtab100", "new tab", MANY_NEW_TAB_MS),
                             ("switch100", "tab switch", MANY_SWITCH_MS),
                             ("close100", "closing a tab", MANY_CLOSE_MS)):
        vs = values(results[BROWSER], key)
        line(None if not vs else max(vs) <= limit,
             "100 tabs, %s: largest %s ms, median %s ms (target <= %.0f ms)"
             % (what, _fmt(max(vs) if vs else None), _fmt(_median(results, BROWSER, key)),
                limit))
    per = _median(results, BROWSER, "ui_per_tab")
    line(None if per is None else per <= UI_PER_TAB_MIB,
         "100 tabs: the UI process grows %s MiB per tab over 2 tabs (anonymous %s; target <= %.0f"
         " MiB)" % (_fmt(per, "%.2f"), _fmt(_median(results, BROWSER, "ui_per_tab_anon"),
                                             "%.2f"), UI_PER_TAB_MIB))
    retyped = sum(run.get("retyped", 0) for run in results[BROWSER])
    typed = len(values(results[BROWSER], "newtab"))
    if retyped:
        lines.append("NOTE     the browser replaced an address being typed into a new tab %d times"
                     " in %d new tabs (typed again)" % (retyped, typed))
    return "\n".join(lines), len(unmet)


def _ratio(results, key, other):
    ours, theirs = _median(results, BROWSER, key), _median(results, other, key)
    return ours / theirs if ours and theirs else None


def _fmt(v, fmt="%.0f"):
    return "-" if v is None else fmt % v
