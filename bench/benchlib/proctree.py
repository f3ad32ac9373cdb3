"""A program's process tree and its proportional set size, read from /proc."""
import os
import signal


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
