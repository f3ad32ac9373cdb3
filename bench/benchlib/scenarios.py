"""What the driver does with each program in one run, and the figures it takes.

The browser gets its tabs through its real interface (the trailing tab, the address bar, the
close button); the reference gets its five tabs from its command line, "+" for a new tab and
Ctrl+W to close one. Times are CLOCK_MONOTONIC milliseconds, shared by the driver and the probe.
"""
import subprocess
import time

from . import proctree, smaps
from .launch import LOAD_FINISHED, PROBE_WIDGETS, Launch, Timeout
from .pages import GO_TITLE, PAGE_COUNT, STALL_PAGES, page_title

CLOSED_TABS = PAGE_COUNT - 1
RESPONSIVE_MS = 100  # a pong this quick means the window answers again
DWELL_S = 0.3  # how long the reference shows each of its tabs


def now_ms():
    return time.monotonic() * 1e3


def _memory(launch, prefix, into, since_ms=None):
    """The tree's memory once it has settled (see proctree), from since_ms on: its PSS, the
    anonymous part, the processes, and the program's own process (the UI process) alone."""
    m = launch.settled_memory(since_ms)
    into[prefix + "pss"], into[prefix + "anon"] = m["pss"], m["anon"]
    into[prefix + "procs"], into[prefix + "web"] = m["processes"], m["web"]
    into[prefix + "ui_pss"], into[prefix + "ui_anon"] = m["own_pss"], m["own_anon"]
    into.setdefault("settle_ms", []).append(m["settle_ms"])
    if not m["settled"]:
        into["unsettled"] = into.get("unsettled", 0) + 1


def start_up_only(launch, into):
    """Start-up: from exec until the window title shows the page's title; and its phases."""
    title = launch.wait_title(page_title(1))
    into.setdefault("startup", []).append(title.t - launch.t0)
    phases = (("startup_gtk", lambda e: e.kind == "init"),
              ("startup_view", lambda e: e.kind == "view"),
              ("startup_load", lambda e: e.kind == "load" and e.fields()[1] == "0"))
    for key, test in phases:
        first = next((e for e in launch.events if test(e)), None)
        if first:
            into.setdefault(key, []).append(first.t - launch.t0)
    return title


def start_up(launch, into):
    """Start-up, then the memory once it has settled after the page's title showed."""
    title = start_up_only(launch, into)
    _memory(launch, "one_", into, title.t)


def _on_tabs_page(state, n, before, loaded):
    """Whether the new tab is current and shows about:Tabs in a view that was not shown before
    (and in the focused address bar, if there is one); loaded: and its page has finished
    loading in its web process."""
    return (state.n == n + 1 and state.cur == n - 1 and bool(state.views) and
            all(view not in before and uri == "about:Tabs" and (load == LOAD_FINISHED or not loaded)
                for view, uri, load in state.views) and state.entry in (None, "about:Tabs"))


def new_tab(launch, into):
    """Chooses the trailing tab; ms from the press until the new tab is current and shows
    about:Tabs, and until that page has loaded."""
    _, geometry = launch.ping()
    tabs = geometry["tabs"]
    n = len(tabs)
    if n < 1:
        raise Timeout("the probe found no tab strip")
    launch.session.xdotool("mousemove", *_centre(tabs[n - 1]))
    since = launch.mark()
    before = {view for view, _, _ in launch.last_state().views}
    t_click = now_ms()
    launch.session.xdotool("click", "1")
    shown = launch.wait_state("a new current tab on about:Tabs",
                              lambda s: _on_tabs_page(s, n, before, False), 10, since)
    loaded = launch.wait_state("about:Tabs loaded in the new tab",
                               lambda s: _on_tabs_page(s, n, before, True), 10, since)
    presses = [e for e in launch.events[since:] if e.kind == "press" and e.t <= shown.t]
    start = presses[0].t if presses else t_click
    into.setdefault("newtab", []).append(shown.t - start)
    into.setdefault("newtab_loaded", []).append(loaded.t - start)


def _centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def _wait_processes_gone(launch, web_before, into):
    """Waits (up to 10 s) until no more web processes run than with one page; then the memory
    once it has settled."""
    t = now_ms()
    deadline = t + 10000
    while launch.web_processes() > web_before and now_ms() < deadline:
        time.sleep(0.02)
    into["web_gone_ms"] = now_ms() - t if launch.web_processes() <= web_before else None
    _memory(launch, "closed_", into)


def browser_main(launch, into, server):
    """The browser: start-up, 1 page, 4 tabs through the trailing tab and the address bar,
    5 pages, then 4 tabs closed with the close button on the current tab."""
    start_up(launch, into)
    last = None
    for k in range(2, PAGE_COUNT + 1):
        new_tab(launch, into)
        _type_address(launch, server.url("/page%d.html" % k), into)
        since = launch.mark()
        launch.key("Return")
        last = launch.wait_title(page_title(k), 30, since)
    _memory(launch, "five_", into, last.t)
    for _ in range(CLOSED_TABS):
        _close_with_button(launch)
    _wait_processes_gone(launch, into["one_web"], into)


def _type_address(launch, url, into):
    """Types url into the focused address bar once about:Tabs has loaded; types it again
    (counted) when the program replaced the text while it was being typed."""
    for _ in range(3):
        since = launch.mark()
        launch.type(url)
        try:
            launch.wait_state("the typed address", lambda s: s.entry == url, 1, since)
            time.sleep(0.05)
            if launch.last_state().entry == url:
                return
        except Timeout:
            pass
        into["retyped"] = into.get("retyped", 0) + 1
        launch.key("ctrl+a")
    raise Timeout("the typed address was replaced three times")


def _close_with_button(launch):
    """Clicks the browser's close button on the current tab; waits until the tab has gone."""
    for _ in range(50):
        _, geometry = launch.ping()
        state = launch.last_state()
        button = geometry["widgets"].get(PROBE_WIDGETS)
        tab = geometry["tabs"].get(state.cur) if state else None
        # The button follows the current tab once the strip has been laid out again.
        if button and tab and tab[0] <= button[0] < tab[0] + tab[2]:
            break
        time.sleep(0.02)
    else:
        raise Timeout("the close button never lay on the current tab")
    since = launch.mark()
    launch.click(button)
    launch.wait_state("one tab fewer", lambda s: s.n == state.n - 1, 10, since)


def reference_one(launch, into, server):
    """The reference with one page: start-up, 1 page, then 4 new tabs through "+"."""
    start_up(launch, into)
    for _ in range(PAGE_COUNT - 1):
        new_tab(launch, into)


def reference_five(launch, into, server, web_one):
    """The reference with its 5 pages from the command line, each shown once, then 4 closed
    with Ctrl+W."""
    wanted = {page_title(k) for k in range(1, PAGE_COUNT + 1)}
    seen = {}
    deadline = time.monotonic() + 30
    while set(seen) != wanted:
        if time.monotonic() > deadline:
            raise Timeout("the 5 pages' titles did not all show")
        e = launch.wait("a page title", lambda e: e.kind == "viewtitle" and
                        e.rest.split(" ", 1)[-1] in wanted and
                        e.rest.split(" ", 1)[-1] not in seen, 30)
        seen[e.rest.split(" ", 1)[-1]] = e.t
    # Each tab shown once, as the browser's are when they open; a shown page costs more
    # memory (its picture) than one that was never in front.
    for k in range(1, PAGE_COUNT):
        _, geometry = launch.ping()
        since = launch.mark()
        launch.click(geometry["tabs"][k])
        shown = launch.wait_title(page_title(k + 1), 10, since)
        time.sleep(DWELL_S)
    _memory(launch, "five_", into, shown.t)
    for _ in range(CLOSED_TABS):
        state = launch.last_state()
        since = launch.mark()
        launch.key("ctrl+w")
        launch.wait_state("one tab fewer", lambda s: s.n == state.n - 1, 10, since)
    _wait_processes_gone(launch, web_one, into)


def title_stall(launch, into, server, case):
    """The largest gap of the probe's 10 ms timer while the page moves on to a directory page
    whose site icon comes after 200 ms ("slow") or never ("never")."""
    path, title = STALL_PAGES[case]
    launch.wait_title(GO_TITLE)
    launch.ping()  # starts the largest gap afresh
    t_start = now_ms()
    shown = launch.wait_title(title, 40)
    largest = 0.0
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        t_ping = now_ms()
        pong, _ = launch.ping(40)
        largest = max(largest, float(pong.fields()[1]))
        if now_ms() - t_ping < RESPONSIVE_MS and now_ms() > shown.t + 1000:
            break
        time.sleep(0.2)
    else:
        raise Timeout("the window did not answer again within 60 s")
    into["stall_" + case] = largest
    into["icon_requests_" + case] = len(server.requests_since(t_start, path + "favicon.ico"))
    delays = server.icon_delays_since(t_start)
    if delays:
        into["icon_delay_" + case] = max(delays)


def go_url(server, case):
    # Not ending in "/": the browser fetches a site icon only for such addresses.
    return server.url("/go.html?to=" + case)


def _watch_title(session, watcher):
    """Starts the outside title watcher; returns it once it listens to the X server."""
    proc = subprocess.Popen([watcher, page_title(1), "60"], env=session.base_env(),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if proc.stdout.readline().strip() != "ready":
        proc.kill()
        raise Timeout("the title watcher did not start")
    return proc


def _seen_from_outside(watcher, launch, into):
    """Start-up as the X server saw it: exec until a window's title holds the page's title."""
    try:
        line = watcher.communicate(timeout=60)[0].strip()
    except subprocess.TimeoutExpired:
        watcher.kill()
        raise Timeout("the title watcher saw no window with the page's title")
    if watcher.returncode != 0 or not line:
        raise Timeout("the title watcher saw no window with the page's title")
    into.setdefault("startup_outside", []).append(float(line) - launch.t0)


def side_by_side(session, programs, probe, url, keep=None, mappings=False):
    """Programs ([(label, exe)], started in that order, all on url) running at once: the PSS of
    each one's tree and of its own process, read together once all of them have settled.
    Running at once, they split what they share and meet the machine's other programs alike.
    Returns {label: figures}, with mappings: also "mappings", the own process's PSS by mapping
    (see smaps); a failure is the first program's "error"."""
    out = {label: {} for label, _ in programs}
    launches = []
    try:
        for label, exe in programs:
            launches.append(Launch(session, exe, [url], probe, label))
        shown = [launch.wait_title(page_title(1)).t for launch in launches]
        read = proctree.settled_memories([launch.proc.pid for launch in launches], max(shown))
        for (label, _), m in zip(programs, read):
            into = out[label]
            into["sbs_pss"], into["sbs_anon"] = m["pss"], m["anon"]
            into["ui_pss"], into["ui_anon"] = m["own_pss"], m["own_anon"]
            into["settle_ms"] = [m["settle_ms"]]
            if not m["settled"]:
                into["unsettled"] = 1
        if mappings:
            for (label, _), launch in zip(programs, launches):
                out[label]["mappings"] = smaps.by_mapping(launch.proc.pid)
    except Exception as e:  # noqa: BLE001 - reported; the other runs go on
        error = "side by side: %s: %s" % (type(e).__name__, e)
        if keep and launches:
            error += " (kept in %s)" % ", ".join(launch.keep(keep) for launch in launches)
        out[programs[0][0]]["error"] = error
    finally:
        for launch in launches:
            launch.close()
    return out


class _ended:
    """Ends a helper process, if it still runs, when the launch is over."""

    def __init__(self, proc):
        self.proc = proc

    def __enter__(self):
        return self.proc

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        return False


def run_launch(session, exe, args, probe, label, scenario, keep=None, watcher=None, env=None):
    """One fresh launch of a program through scenario(launch, figures); returns the figures.
    With watcher (the outside title watcher), start-up is also timed from outside the program.
    When it fails, the screen, the probe's log and the program's output go to folder keep."""
    into = {}
    outside = _watch_title(session, watcher) if watcher else None
    with Launch(session, exe, args, probe, label, env) as launch, _ended(outside):
        try:
            scenario(launch, into)
            if outside:
                _seen_from_outside(outside, launch, into)
        except Exception as e:  # noqa: BLE001 - reported; the other runs go on
            into["error"] = "%s: %s: %s" % (label, type(e).__name__, e)
            if keep:
                into["error"] += " (kept in %s)" % launch.keep(keep)
            tail = launch.stderr_tail()
            if tail:
                into["error"] += "\n" + tail
    return into
