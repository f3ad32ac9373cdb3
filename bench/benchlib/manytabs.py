"""Many tabs, the browser alone: thirty real pages put to sleep by the memory-pressure switch
and one of them woken; then the window with a hundred tabs: a new tab, a switch, a close, and
the UI process's memory per tab.

Tabs open with Ctrl+T, the address typed into the address bar and Return, as a user opens
them; times start at the probe's record of the key or button press."""
import os
import time

from .launch import LOAD_FINISHED, State, Timeout
from .pages import page_title
from .scenarios import _close_with_button, _memory, _on_tabs_page, _type_address, now_ms, start_up

THIRTY = 30
HUNDRED = 100
REPEATS = 5  # new tabs, switches and closes measured at a hundred tabs
WAKES = 3  # sleeping tabs woken at thirty tabs


def pressure_env(folder):
    """The developer's switch: memory counts as short while the file exists; shown tabs may
    sleep at once."""
    return {"KIVO_MEMORY_PRESSURE_FILE": os.path.join(folder, "memory-pressure"),
            "KIVO_TAB_AWAKE_MS": "0"}


def _pressed(launch, since, kind):
    """The probe's time of the first key (kind "key") or strip press (kind "press") since."""
    first = next((e for e in launch.events[since:] if e.kind == kind), None)
    return first.t if first else None


def _new_tab(launch):
    """Ctrl+T; returns (ms from the key to the new tab current on about:Tabs, ms to that page
    loaded in its own web process)."""
    state = launch.last_state()
    n, before = state.n, {view for view, _, _ in state.views}
    since = launch.mark()
    t_key = now_ms()
    launch.key("ctrl+t")
    shown = launch.wait_state("a new current tab on about:Tabs",
                              lambda s: _on_tabs_page(s, n, before, False), 10, since)
    loaded = launch.wait_state("about:Tabs loaded in the new tab",
                               lambda s: _on_tabs_page(s, n, before, True), 10, since)
    start = _pressed(launch, since, "key") or t_key
    return shown.t - start, loaded.t - start


def _open_page(launch, server, k):
    """A new tab with /page<k>.html; returns (new tab ms, about:Tabs loaded ms, Return to the
    page loaded ms)."""
    shown, ready = _new_tab(launch)
    url = server.url("/page%d.html" % k)
    _type_address(launch, url, {})
    since = launch.mark()
    launch.key("Return")
    t_key = now_ms()
    loaded = launch.wait_state("page %d loaded" % k, lambda s: any(
        uri == url and load == LOAD_FINISHED for _, uri, load in s.views), 30, since)
    launch.wait_title(page_title(k), 30, since)
    return shown, ready, loaded.t - (_pressed(launch, since, "key") or t_key)


def _wait_web_processes(launch, most, timeout_s):
    deadline = time.monotonic() + timeout_s
    while launch.web_processes() > most:
        if time.monotonic() > deadline:
            raise Timeout("%d web processes still run, %d wanted" % (launch.web_processes(), most))
        time.sleep(0.05)


def _visible_other_tab(launch, besides=()):
    """A page tab other than the current one (and those besides) whose header is on screen:
    (index, rect)."""
    _, geometry = launch.ping()
    state = launch.last_state()
    tabs = geometry["tabs"]
    trailing = state.n - 1
    choices = sorted(i for i in tabs if i not in (state.cur, trailing, *besides))
    if not choices:
        raise Timeout("no other tab header on screen")
    return choices[0], tabs[choices[0]]


def _switch(launch, index, rect, url, reloads=False):
    """Clicks a tab header; ms from the press until that tab is current and shows its page;
    reloads: until that page has loaded again."""
    since = launch.mark()
    x, y, w, h = rect
    launch.session.xdotool("mousemove", x + w // 2, y + h // 2, "click", "1")
    shown = launch.wait_state("tab %d shown" % index, lambda s: s.cur == index and any(
        uri == url and (reloads or load == LOAD_FINISHED) for _, uri, load in s.views), 30, since)
    if reloads:
        view = next(v for v, uri, _ in State(shown).views if uri == url)
        shown = launch.wait("tab %d loaded again" % index, lambda e: e.kind == "load" and
                            e.fields()[:2] == [view, str(LOAD_FINISHED)], 30, since)
    start = _pressed(launch, since, "press")
    if start is None:
        raise Timeout("the probe saw no press on the strip")
    return shown.t - start


def thirty(launch, into, server, folder):
    """Thirty pages awake, then asleep under the pressure switch; one woken; and the same page
    in a new tab for comparison."""
    start_up(launch, into)
    for k in range(2, THIRTY + 1):
        _open_page(launch, server, k)
    _memory(launch, "thirty_", into)
    switch = pressure_env(folder)["KIVO_MEMORY_PRESSURE_FILE"]
    open(switch, "w").close()
    try:
        _wait_web_processes(launch, into["one_web"], 60)
    finally:
        os.remove(switch)
    _memory(launch, "slept_", into)
    # A few sleeping tabs woken, then the same pages in new tabs, the k-th with the k-th: one
    # wake alone scatters by a third on a shared machine.
    woken = []
    for _ in range(WAKES):
        try:
            index, rect = _visible_other_tab(launch, woken)
        except Timeout:
            if woken:
                break  # fewer headers on screen than wakes wanted
            raise
        into.setdefault("wake_ms", []).append(_switch(
            launch, index, rect, server.url("/page%d.html" % (index + 1)), reloads=True))
        woken.append(index)
    for index in woken:
        ready, page = _open_page(launch, server, index + 1)[1:]
        into.setdefault("new_tab_page_ms", []).append(ready + page)


def hundred(launch, into, server):
    """The window with 2, then 100 tabs of real pages: the UI process's memory, and at a
    hundred tabs a new tab, a switch and a close, each a few times."""
    start_up(launch, into)
    _open_page(launch, server, 2)
    _memory(launch, "two_", into)
    into["ui2_pss"], into["ui2_anon"] = into.pop("two_ui_pss"), into.pop("two_ui_anon")
    for k in range(3, HUNDRED + 1):
        _open_page(launch, server, k)
    _memory(launch, "hundred_", into)
    into["ui100_pss"], into["ui100_anon"] = into.pop("hundred_ui_pss"), into.pop("hundred_ui_anon")
    for _ in range(REPEATS):
        shown, _ = _new_tab(launch)
        into.setdefault("newtab100", []).append(shown)
        state = launch.last_state()
        since = launch.mark()
        _close_with_button(launch)
        closed = launch.wait_state("one tab fewer", lambda s: s.n == state.n - 1, 10, since)
        pressed = _pressed(launch, since, "button")
        if pressed is None:
            raise Timeout("the probe saw no press on the close button")
        into.setdefault("close100", []).append(closed.t - pressed)
    for _ in range(REPEATS):
        index, rect = _visible_other_tab(launch)
        into.setdefault("switch100", []).append(
            _switch(launch, index, rect, server.url("/page%d.html" % (index + 1))))
