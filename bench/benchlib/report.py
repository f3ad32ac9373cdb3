"""The table: min / median / max per program and the browser's median against the reference's;
and the targets, each judged on an interval from the runs, not on one median.

A ratio's interval comes from the side-by-side pairs: the browser's figure over the other
program's in the same run (or the same side-by-side launch), the median of those ratios, and
its 95 % bootstrap interval. Slow phases of the shared machine fall on both sides of a pair,
and the interval says how far the pairs scatter. A verdict is MET when the whole interval lies
inside the target, NOT MET when it lies wholly outside, and "within noise" otherwise.
"""
import random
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
UI_PSS_RATIO = 1.0
ICON_DELAY_MS = 200.0
HTTP_TIMEOUT_MS = 10000.0
BAREST_RATIO = 1.03
ASLEEP_PCT = 15.0
WAKE_RATIO = 1.2
MANY_NEW_TAB_MS = 100.0
MANY_SWITCH_MS = 50.0
MANY_CLOSE_MS = 50.0
UI_PER_TAB_MIB = 1.0

MIN_RUNS = 5
CONFIDENCE = 0.95
RESAMPLES = 4000
SEED = 1  # the same figures give the same interval, run after run

MET, NOT_MET, NOISE, NO_DATA = "MET", "NOT MET", "within noise", "no data"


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
    if "thirty_pss" in run and "slept_pss" in run and "thirty_one_pss" in run:
        base = run["thirty_one_pss"]  # the thirty-tab launch's own 1-page PSS
        awake, asleep = run["thirty_pss"] - base, run["slept_pss"] - base
        run["background_awake"], run["background_asleep"] = awake, asleep
        run["asleep_pct"] = 100.0 * asleep / awake if awake > 0 else None
    if "ui100_pss" in run and "ui2_pss" in run:
        run["ui_per_tab"] = (run["ui100_pss"] - run["ui2_pss"]) / 98
        run["ui_per_tab_anon"] = (run["ui100_anon"] - run["ui2_anon"]) / 98
    return run


# (key, label, number format[, the program the ratio is taken against])
ROWS = [
    ("startup", "start-up: exec to page title (ms)", "%.0f"),
    ("startup_outside", "  seen from outside: exec to X title (ms)", "%.0f", BAREST),
    ("startup_gtk", "  exec to GTK start (ms)", "%.0f"),
    ("startup_view", "  exec to first web view (ms)", "%.0f"),
    ("startup_load", "  exec to load start (ms)", "%.0f"),
    ("one_pss", "PSS, 1 page (MiB)", "%.1f"),
    ("one_anon", "  anonymous part (MiB)", "%.1f"),
    ("sbs_pss", "PSS, 1 page, side by side (MiB)", "%.1f"),
    ("sbs_anon", "  anonymous part (MiB)", "%.1f"),
    ("ui_pss", "  UI process alone (MiB)", "%.1f", BAREST),
    ("ui_anon", "  its anonymous part (MiB)", "%.1f", BAREST),
    ("one_ui_pss", "  UI process in the 1-page launch (MiB)", "%.1f"),
    ("five_pss", "PSS, 5 pages (MiB)", "%.1f"),
    ("five_anon", "  anonymous part (MiB)", "%.1f"),
    ("per_tab", "  each extra tab (MiB)", "%.1f"),
    ("per_tab_anon", "  each extra tab, anonymous part (MiB)", "%.1f"),
    ("settle_ms", "memory settled, from the title (ms)", "%.0f"),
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
    ("icon_delay_slow", "  icon answered after, by the server (ms)", "%.1f"),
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


# Rows whose paired ratios the table shows; for start-up, the ratios of the launches made side by
# side (the main launches of a run are minutes apart).
PAIRED = {"startup": "startup_pair", "startup_outside": "startup_pair_barest", "one_pss": None,
          "one_anon": None, "sbs_pss": None, "sbs_anon": None, "ui_pss": None, "ui_anon": None,
          "five_pss": None, "five_anon": None, "per_tab": None, "per_tab_anon": None,
          "closed_pss": None, "closed_anon": None}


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


def interval(vs):
    """(median, low, high): the median of vs and its bootstrap percentile interval; None
    without values. One value gives an interval of that value alone."""
    if not vs:
        return None
    rng = random.Random(SEED)
    n = len(vs)
    medians = sorted(statistics.median([vs[rng.randrange(n)] for _ in range(n)])
                     for _ in range(RESAMPLES))
    tail = int(RESAMPLES * (1 - CONFIDENCE) / 2)
    return statistics.median(vs), medians[tail], medians[RESAMPLES - 1 - tail]


def paired_ratios(results, key, other=REFERENCE):
    """The browser's figure over the other program's, pair by pair: one pair per run for a
    figure taken once in a run, and for a figure taken several times in a run the k-th of one
    with the k-th of the other (launches side by side). other None: key holds the ratios of
    side-by-side launches already."""
    if other is None:
        return values(results.get(BROWSER, []), key)
    out = []
    for ours, theirs in zip(results.get(BROWSER, []), results.get(other, [])):
        a, b = _derived(ours).get(key), _derived(theirs).get(key)
        if a is None or b is None:
            continue
        a, b = a if isinstance(a, list) else [a], b if isinstance(b, list) else [b]
        if len(a) == len(b):
            out.extend(x / y for x, y in zip(a, b) if y)
    return out


def judge(iv, high=None, low=None):
    """MET when the whole interval lies inside [low, high], NOT MET when wholly outside."""
    if iv is None:
        return NO_DATA
    _, lo, hi = iv
    if (high is None or hi <= high) and (low is None or lo >= low):
        return MET
    if (high is not None and lo > high) or (low is not None and hi < low):
        return NOT_MET
    return NOISE


def _iv(iv, fmt):
    return "-" if iv is None else "%s [%s, %s]" % (fmt % iv[0], fmt % iv[1], fmt % iv[2])


def table(results):
    head = "%-44s %-9s %3s %9s %9s %9s %7s  %s" % (
        "measure", "program", "n", "min", "median", "max", "ratio", "kivo paired (95 %)")
    lines = [head, "-" * len(head)]
    for row in ROWS:
        key, label, fmt = row[:3]
        base_name = row[3] if len(row) > 3 else REFERENCE
        base = _stats(values(results.get(base_name, []), key))
        first = True
        for name in PROGRAMS:
            vs = values(results.get(name, []), key)
            if not vs and name not in PAIR:
                continue
            s = _stats(vs)
            cells = [fmt % x for x in s] if s else ["-"] * 3
            ratio = paired = ""
            if name == base_name:
                ratio = "base" if base_name != REFERENCE else ""
            elif s and base and base[1] > 0 and not fmt.startswith("%+"):
                ratio = "%.2f" % (s[1] / base[1])
                if name == BROWSER and key in PAIRED:
                    pairs = (paired_ratios(results, PAIRED[key], None) if PAIRED[key] else
                             paired_ratios(results, key, base_name))
                    paired = _iv(interval(pairs), "%.3f") if pairs else ""
            lines.append(("%-44s %-9s %3d %9s %9s %9s %7s  %s" % (
                label if first else "", name, len(vs), *cells, ratio, paired)).rstrip())
            first = False
    return "\n".join(lines)


def _median(results, name, key):
    vs = values(results.get(name, []), key)
    return statistics.median(vs) if vs else None


def verdicts(results):
    """One line per target with the figure and interval that decide it; and how many were
    not met."""
    lines = []
    unmet = []

    def line(verdict, text):
        if verdict == NOT_MET:
            unmet.append(text)
        lines.append("%-13s %s" % (verdict, text))

    def ratio_line(key, what, other, limit, note="", pair_key=None):
        pairs = paired_ratios(results, pair_key, None) if pair_key else paired_ratios(
            results, key, other)
        iv = interval(pairs)
        ours, theirs = _median(results, BROWSER, key), _median(results, other, key)
        line(judge(iv, limit),
             "%s: %s x %s over %d pairs (median of the ratios, 95 %% interval);"
             " medians %s / %s; target <= %.2f x%s" % (
                 what, _iv(iv, "%.3f"), "the barest window's" if other == BAREST else
                 "the reference's", len(pairs), _fmt(ours, "%.1f"), _fmt(theirs, "%.1f"), limit,
                 note))

    ratio_line("startup", "start-up, exec to page title", REFERENCE, STARTUP_RATIO,
               pair_key="startup_pair")
    ratio_line("sbs_pss", "PSS with 1 page, started side by side", REFERENCE,
               ONE_PAGE_PSS_RATIO, "; launched apart %s / %s MiB" % (
                   _fmt(_median(results, BROWSER, "one_pss"), "%.1f"),
                   _fmt(_median(results, REFERENCE, "one_pss"), "%.1f")))
    # Judged on the anonymous part: an extra tab's file-backed pages are libraries that its web
    # process maps besides the others, whose PSS moves with what the machine's other programs
    # map between the 1-page and the 5-page reading.
    ratio_line("per_tab_anon", "each extra tab, anonymous part of PSS", REFERENCE,
               EXTRA_TAB_PSS_RATIO, "; PSS %s / %s MiB; one shared web process %s MiB" % (
                   _fmt(_median(results, BROWSER, "per_tab"), "%.1f"),
                   _fmt(_median(results, REFERENCE, "per_tab"), "%.1f"),
                   _fmt(_median(results, SHARED, "per_tab"), "%.1f")))
    ratio_line("ui_pss", "UI process PSS with 1 page, started side by side", BAREST,
               UI_PSS_RATIO, "; anonymous part %s / %s MiB" % (
                   _fmt(_median(results, BROWSER, "ui_anon"), "%.1f"),
                   _fmt(_median(results, BAREST, "ui_anon"), "%.1f")))
    tab = interval(values(results[BROWSER], "newtab"))
    line(judge(tab, NEW_TAB_MS),
         "new tab, current on about:Tabs: median %s ms (target <= %.0f ms; the reference %s ms,"
         " one shared web process %s ms)" % (_iv(tab, "%.0f"), NEW_TAB_MS,
                                             _fmt(_median(results, REFERENCE, "newtab")),
                                             _fmt(_median(results, SHARED, "newtab"))))
    # Not a target: a tab of its own process waits for that process to start.
    lines.append("%-13s new tab, about:Tabs loaded in its own web process: median %s ms (the"
                 " reference %s ms, one shared web process %s ms)"
                 % ("FIGURE", _fmt(_median(results, BROWSER, "newtab_loaded")),
                    _fmt(_median(results, REFERENCE, "newtab_loaded")),
                    _fmt(_median(results, SHARED, "newtab_loaded"))))
    left = values(results[BROWSER], "web_left")
    line(NO_DATA if not left else MET if max(left) <= 0 else NOT_MET,
         "web processes of the closed tabs gone in %d of %d runs" % (
             sum(1 for v in left if v <= 0), len(left)))
    # Judged on the anonymous part, the program's own: the file-backed part of PSS moves with
    # what the machine's other programs map between the 1-page reading and this one.
    grown = interval(values(results[BROWSER], "closed_vs_one_anon"))
    line(judge(grown, CLOSED_PSS_PCT, -CLOSED_PSS_PCT),
         "memory after closing 4 of 5: anonymous part %s %% against the 1-page figure (median,"
         " 95 %% interval; target within %.0f %%); PSS %s %%" % (
             _iv(grown, "%+.1f"), CLOSED_PSS_PCT,
             _fmt(_median(results, BROWSER, "closed_vs_one"), "%+.1f")))
    for case, bound, what in (("slow", ICON_DELAY_MS, "the icon's answer (as the server timed it)"),
                              ("never", HTTP_TIMEOUT_MS, "the 10000 ms HTTP time-out")):
        _stall_line(results, case, bound, what, line)
    ratio_line("startup_outside", "start-up seen from outside", BAREST, BAREST_RATIO,
               " (from inside: medians %s x)" % _fmt(_ratio(results, "startup", BAREST), "%.3f"),
               pair_key="startup_pair_barest")
    pct = interval(values(results[BROWSER], "asleep_pct"))
    line(judge(pct, ASLEEP_PCT),
         "29 background tabs asleep cost %s %% of what they cost awake (target <= %.0f %%)"
         % (_iv(pct, "%.1f"), ASLEEP_PCT))
    wakes = [w / f for run in results[BROWSER] for w, f in zip(
        run.get("wake_ms", []), run.get("new_tab_page_ms", [])) if f]
    wake_iv = interval(wakes)
    line(judge(wake_iv, WAKE_RATIO),
         "waking a sleeping tab: %s x loading its page in a new tab over %d pairs (median of the"
         " ratios, 95 %% interval); medians %s / %s ms (target <= %.1f x)" % (
             _iv(wake_iv, "%.2f"), len(wakes), _fmt(_median(results, BROWSER, "wake_ms")),
             _fmt(_median(results, BROWSER, "new_tab_page_ms")), WAKE_RATIO))
    for key, what, limit in (("newtab100", "new tab", MANY_NEW_TAB_MS),
                             ("switch100", "tab switch", MANY_SWITCH_MS),
                             ("close100", "closing a tab", MANY_CLOSE_MS)):
        vs = values(results[BROWSER], key)
        iv = interval(vs)
        line(judge(iv, limit), "100 tabs, %s: median %s ms, largest %s ms, within the target %d of"
             " %d times (target <= %.0f ms)" % (what, _iv(iv, "%.0f"),
                                                _fmt(max(vs) if vs else None),
                                                sum(1 for v in vs if v <= limit), len(vs), limit))
    per = _median(results, BROWSER, "ui_per_tab")
    line(NO_DATA if per is None else MET if per <= UI_PER_TAB_MIB else NOT_MET,
         "100 tabs: the UI process grows %s MiB per tab over 2 tabs (anonymous %s; target <= %.0f"
         " MiB)" % (_fmt(per, "%.2f"), _fmt(_median(results, BROWSER, "ui_per_tab_anon"),
                                             "%.2f"), UI_PER_TAB_MIB))
    lines.extend(_notes(results))
    return "\n".join(lines), len(unmet)


def _stall_line(results, case, bound, what, line):
    """The largest gap of the browser's timer over the navigation, less what the icon made it
    wait in that run (as the server timed its answer; a never-coming icon: the client's
    time-out), judged on its median over the runs. It may take one tick of the timer and what
    the same navigation costs without any icon: the reference's largest gap there (its median:
    the machine's scheduling of the moment and WebKit's own work on the GUI thread, with the
    reference's own tick)."""
    key = "stall_" + case
    gaps = values(results[BROWSER], key)
    over = [run[key] - run.get("icon_delay_" + case, bound)
            for run in results[BROWSER] if key in run]
    allowance = _median(results, REFERENCE, key)
    limit = None if allowance is None else TICK_MS + allowance
    iv = interval(over)
    line(NO_DATA if limit is None else judge(iv, limit),
         "title stall with %s icon: largest gap median %s ms, largest %s ms; beyond %s: %s ms"
         " (median, 95 %% interval), within the target in %d of %d runs; target <= the timer's"
         " %.0f ms tick + %s ms, the reference's largest gap over the same navigation (median:"
         " the machine's scheduling, WebKit's own work) = %s ms" % (
             "a 200 ms" if case == "slow" else "a never-coming",
             _fmt(_median(results, BROWSER, key)), _fmt(max(gaps) if gaps else None), what,
             _iv(iv, "%+.0f"), sum(1 for o in over if limit is not None and o <= limit),
             len(over), TICK_MS, _fmt(allowance), _fmt(limit)))


def _notes(results):
    notes = []
    retyped = sum(run.get("retyped", 0) for run in results[BROWSER])
    typed = len(values(results[BROWSER], "newtab"))
    if retyped:
        notes.append("%-13s the browser replaced an address being typed into a new tab %d times"
                     " in %d new tabs (typed again)" % ("NOTE", retyped, typed))
    for name in PROGRAMS:
        unsettled = sum(run.get("unsettled", 0) for run in results.get(name, []))
        if unsettled:
            notes.append("%-13s %s: memory had not settled in %d readings; read at the cap"
                         % ("NOTE", name, unsettled))
    runs = len([r for r in results.get(BROWSER, []) if "startup" in r])
    if runs < MIN_RUNS:
        notes.append("%-13s only %d runs: the intervals are wide" % ("NOTE", runs))
    return notes


def _ratio(results, key, other):
    ours, theirs = _median(results, BROWSER, key), _median(results, other, key)
    return ours / theirs if ours and theirs else None


def _fmt(v, fmt="%.0f"):
    return "-" if v is None else fmt % v
