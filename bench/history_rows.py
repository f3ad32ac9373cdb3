"""The history's rows of the benchmark: the query behind each key typed into the address bar at
100,000 pages with Chinese and Latin titles, and the longest a visit being recorded holds the
window (kivo_history_bench, built beside the browser in the bench's build folder)."""
import os
import subprocess

# name, what it is, target (ms), figure's key
ROWS = [
    ("history query per key, median", "100,000 pages, each key of 15 typed texts", 16.0,
     "query_median"),
    ("history query per key, largest", "the slowest of those keys", 50.0, "query_max"),
    ("recording a visit: the window's wait", "500 visits beside another copy writing", 5.0,
     "record_call_max"),
]
# Shown without a target of their own: what the history window asks of the store.
FIGURES = [
    ("history window: newest 200 pages", "recent_all"),
    ("history window: filter per key, largest", "recent_filter_max"),
]


def rows(args, say):
    """Builds and runs the history's bench, prints its rows; returns how many targets are not
    met (a failure to run counts as one)."""
    build = os.path.dirname(os.path.abspath(args.kivo))
    say("history: building and filling a store of 100,000 pages")
    try:
        subprocess.run(["cmake", "--build", build, "--target", "kivo_history_bench"], check=True,
                       stdout=subprocess.DEVNULL, timeout=1800)
        out = subprocess.run([os.path.join(build, "kivo_history_bench")], check=True,
                             capture_output=True, text=True, timeout=1800).stdout
    except (OSError, subprocess.SubprocessError) as e:
        print("history rows: the bench did not run: %s" % e)
        return 1
    figures = dict((k, float(v)) for k, v in (line.split() for line in out.splitlines() if line))
    print()
    print("%-40s %10s %8s  %s" % ("history", "ms", "target", ""))
    unmet = 0
    for name, what, target, key in ROWS:
        value = figures.get(key)
        met = value is not None and value <= target
        unmet += 0 if met else 1
        print("%-40s %10s %8s  %s (%s)" % (name, "-" if value is None else "%.2f" % value,
                                           "<= %g" % target, "MET" if met else "NOT MET", what))
    for name, key in FIGURES:
        value = figures.get(key)
        print("%-40s %10s" % (name, "-" if value is None else "%.2f" % value))
    return unmet
