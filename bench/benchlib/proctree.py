"""A program's process tree and its proportional set size, read from /proc."""
import os
import signal
import time

# Memory counts as settled when this many samples this far apart lie within this fraction of
# each other, for the whole tree and for the program's own process alike, with no process come
# or gone between them; after CAP_S it is read as it is, and said to be unsettled.
SAMPLES = 3
INTERVAL_S = 0.5
WITHIN = 0.01
CAP_S = 20.0


def _stat(pid):
    """(command name, parent PID, start time, state) of a process, or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    fields = text[text.rindex(")") + 2:].split()
    return name, int(fields[1]), int(fields[19]), fields[0]


def _table():
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            stat = _stat(int(entry))
            if stat:
                table[int(entry)] = stat
    return table


def descendants(root):
    """The PIDs below root (not root itself), parents before children."""
    table = _table()
    children = {}
    for pid, (_, ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    found, queue = [], list(children.get(root, []))
    while queue:
        pid = queue.pop(0)
        found.append(pid)
        queue.extend(children.get(pid, []))
    return found


def processes(root):
    """[(pid, name)] of root and everything below it that is still alive."""
    result = []
    for pid in [root] + descendants(root):
        stat = _stat(pid)
        if stat and stat[3] != "Z":
            result.append((pid, stat[0]))
    return result


def is_web_process(name):
    return name.startswith("WebKitWebProces")


def _rollup(pid):
    """(PSS, its anonymous part) of one process in KiB, or None once it has ended."""
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            rollup = f.read()
    except OSError:
        return None
    pss = anon = 0
    for line in rollup.splitlines():
        key, _, rest = line.partition(":")
        if key == "Pss":
            pss += int(rest.split()[0])
        elif key == "Pss_Anon":
            anon += int(rest.split()[0])
    return pss, anon


def memory(root):
    """PSS and its anonymous part (MiB) summed over the tree, with the tree's names."""
    pss = anon = 0
    names = []
    for pid, name in processes(root):
        one = _rollup(pid)
        if one is None:
            continue  # ended while being read
        names.append(name)
        pss, anon = pss + one[0], anon + one[1]
    return {"pss": pss / 1024.0, "anon": anon / 1024.0, "processes": len(names),
            "web": sum(1 for n in names if is_web_process(n))}


def _steady(values):
    return max(values) - min(values) <= WITHIN * max(values)


def settled_memory(root, since_ms=None, cap_s=CAP_S):
    """memory(root) once it has settled, with the program's own process ("own_pss",
    "own_anon"), "settle_ms" (from since_ms, CLOCK_MONOTONIC ms, or from the call, until the
    last sample) and "settled" (False when cap_s ran out first)."""
    return settled_memories([root], since_ms, cap_s)[0]


def settled_memories(roots, since_ms=None, cap_s=CAP_S):
    """settled_memory of several programs that run side by side, sampled together until all
    of them have settled."""
    start = time.monotonic() * 1e3 if since_ms is None else since_ms
    deadline = time.monotonic() + cap_s
    history = [[] for _ in roots]
    while True:
        for root, past in zip(roots, history):
            m = memory(root)
            own = own_memory(root) or {"pss": 0.0, "anon": 0.0}
            m["own_pss"], m["own_anon"] = own["pss"], own["anon"]
            past.append(m)
            last = past[-SAMPLES:]
            m["settled"] = (len(last) == SAMPLES and
                            len({x["processes"] for x in last}) == 1 and
                            all(_steady([x[k] for x in last]) for k in ("pss", "own_pss")))
        latest = [past[-1] for past in history]
        if all(m["settled"] for m in latest) or time.monotonic() + INTERVAL_S > deadline:
            for m in latest:
                m["settle_ms"] = time.monotonic() * 1e3 - start
            return latest
        time.sleep(INTERVAL_S)


def own_memory(pid):
    """PSS and its anonymous part (MiB) of one process alone."""
    one = _rollup(pid)
    return None if one is None else {"pss": one[0] / 1024.0, "anon": one[1] / 1024.0}


def snapshot(root):
    """The processes below root as they are now, to end later without touching a reused PID."""
    return {pid: _stat(pid) for pid in descendants(root)}


def alive(snap):
    """Whether any process of a snapshot still runs (a zombie has ended)."""
    for pid, stat in snap.items():
        now = _stat(pid)
        if stat and now and now[2] == stat[2] and now[3] != "Z":
            return True
    return False


def kill_snapshot(snap):
    """SIGKILL to each process of a snapshot that is still the same process."""
    for pid, stat in snap.items():
        now = _stat(pid)
        if stat and now and now[2] == stat[2] and now[3] != "Z":
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
