"""One process's PSS by mapping, from /proc/PID/smaps: which libraries, files and anonymous
regions its memory is made of, to compare two programs' UI processes."""
import os


def _header(line):
    """The mapping's name from a header line of smaps ("" for an anonymous mapping)."""
    parts = line.split(None, 5)
    return parts[5].strip() if len(parts) > 5 else ""


def _group(name):
    """The row a mapping is counted under: a file by its base name (a library's version
    suffix dropped), anonymous memory as "[anon]", the kernel's own names as they are."""
    if not name:
        return "[anon]"
    if name.startswith("["):
        return "[stack]" if name.startswith("[stack") else name
    base = os.path.basename(name.replace(" (deleted)", ""))
    if ".so" in base:
        base = base[:base.index(".so") + 3]
    return base


def by_mapping(pid):
    """{row: [PSS KiB, mappings]} of one process, or None once it is gone."""
    try:
        with open("/proc/%d/smaps" % pid) as f:
            text = f.read()
    except OSError:
        return None
    rows = {}
    row = None
    for line in text.splitlines():
        key, _, rest = line.partition(":")
        if " " not in key and rest and key[0].isupper():
            if row is not None and key == "Pss":
                row[0] += int(rest.split()[0])
            continue
        row = rows.setdefault(_group(_header(line)), [0, 0])
        row[1] += 1
    return rows


def total(rows):
    return sum(r[0] for r in rows.values())


def compare(ours, theirs, least_kib=64):
    """Rows (name, ours KiB, theirs KiB) sorted by how much more ours holds, largest first;
    rows that differ by less than least_kib are summed into one "(the rest)" row."""
    out, rest = [], [0, 0]
    for name in set(ours) | set(theirs):
        a, b = ours.get(name, [0])[0], theirs.get(name, [0])[0]
        if abs(a - b) >= least_kib:
            out.append((name, a, b))
        else:
            rest[0] += a
            rest[1] += b
    out.sort(key=lambda r: r[2] - r[1])
    out.append(("(the rest, each under %d KiB apart)" % least_kib, rest[0], rest[1]))
    return out


def text(ours, theirs, our_label, their_label, least_kib=64):
    """The comparison as a table in MiB."""
    head = "%-44s %9s %9s %9s" % ("mapping", our_label, their_label, "more")
    lines = [head, "-" * len(head)]
    for name, a, b in compare(ours, theirs, least_kib):
        lines.append("%-44s %9.2f %9.2f %+9.2f" % (name[:44], a / 1024, b / 1024, (a - b) / 1024))
    a, b = total(ours), total(theirs)
    lines.append("%-44s %9.2f %9.2f %+9.2f" % ("total", a / 1024, b / 1024, (a - b) / 1024))
    return "\n".join(lines)
