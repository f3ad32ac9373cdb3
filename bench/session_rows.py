"""The session's rows of the benchmark: restoring a saved session of 50 tabs against a page
opened in a new tab, the UI process's memory with those 50 restored and not yet shown against
one page tab, and the longest keeping the session holds the window during a 100-tab session
(kivo_session_bench, built beside the browser in the bench's build folder, run under a private
display of its own).

Each target is judged as the others are (benchlib/report.py): on the median of its figures and
their 95 % bootstrap interval, MET when all of the interval lies within the target. Restoring is
timed against a new tab in pairs, side by side in one process (a new tab, then a restore, eight
times), in three processes; memory in three pairs of processes, one page tab against 50
restored tabs; the window's wait in three 100-tab sessions, one figure each: the longest.
"""
import os
import subprocess
import sys

from benchlib import report
from benchlib.pages import PageServer

HERE = os.path.dirname(os.path.abspath(__file__))
WITH_DISPLAY = os.path.join(HERE, "..", "tests", "with-display.sh")

PROCESSES = 3
RESTORE_RATIO = 1.2
MEMORY_PER_TAB_KIB = 1024
MEMORY_RATIO = 1.1
KEEP_MS = 5.0


def _run(exe, mode, base):
    """The figures a run prints, "name value" each, and its "pair ..." lines."""
    out = subprocess.run([WITH_DISPLAY, exe, mode, base], check=True, capture_output=True,
                         text=True, timeout=900).stdout
    figures, pairs = {}, []
    for line in out.splitlines():
        parts = line.split()
        try:
            if len(parts) == 4 and parts[0] == "pair":
                pairs.append(tuple(float(p) for p in parts[1:]))
            elif len(parts) == 2:
                figures[parts[0]] = float(parts[1])
        except ValueError:
            pass
    return figures, pairs


def _fmt(iv, fmt):
    return "-" if iv is None else "%s [%s, %s]" % (fmt % iv[0], fmt % iv[1], fmt % iv[2])


def rows(args, say):
    """Builds and runs the session's bench, prints its rows; returns how many targets are not
    met (a failure to run counts as one)."""
    build = os.path.dirname(os.path.abspath(args.kivo))
    exe = os.path.join(build, "kivo_session_bench")
    say("session: building, then %d runs each of restoring, memory and keeping" % PROCESSES)
    pairs, memory, keeps, asleep = [], [], [], []
    try:
        subprocess.run(["cmake", "--build", build, "--target", "kivo_session_bench"], check=True,
                       stdout=subprocess.DEVNULL, timeout=1800)
        with PageServer() as server:
            base = server.url("")
            for i in range(PROCESSES):
                say("session: run %d of %d" % (i + 1, PROCESSES))
                pairs += _run(exe, "restore", base)[1]
                one, restored = _run(exe, "one", base)[0], _run(exe, "memory", base)[0]
                if "one_tab_kib" in one and "restored_kib" in restored:
                    memory.append(restored["restored_kib"] /
                                  (MEMORY_RATIO * one["one_tab_kib"] + 50 * MEMORY_PER_TAB_KIB))
                if "restored_asleep" in restored:
                    asleep.append(int(restored["restored_asleep"]))
                kept = _run(exe, "keep", base)[0]
                if "keep_ms_max" in kept:
                    keeps.append(kept)
    except (OSError, subprocess.SubprocessError) as e:
        print("session rows: the bench did not run: %s" % e)
        return 1
    ratios = [restore / new for new, restore, _ in pairs if new > 0]
    restore_iv = report.interval(ratios)
    memory_iv = report.interval(memory)
    keep_iv = report.interval([k["keep_ms_max"] for k in keeps])
    lines = [
        (report.judge(restore_iv, RESTORE_RATIO),
         "restoring 50 tabs, from 恢复 to the front tab's page loaded: %s x a page in a new tab"
         " over %d pairs (median of the ratios, 95 %% interval); medians %s / %s ms; the window"
         " waits %s ms in 恢复 (largest %s); target <= %.1f x" % (
             _fmt(restore_iv, "%.3f"), len(ratios),
             _median([p[1] for p in pairs], "%.0f"), _median([p[0] for p in pairs], "%.0f"),
             _median([p[2] for p in pairs], "%.1f"),
             "-" if not pairs else "%.1f" % max(p[2] for p in pairs), RESTORE_RATIO)),
        (report.judge(memory_iv, 1.0),
         "UI process with 50 restored tabs, 49 not yet shown: %s x (1.1 x one page tab + 1 MiB a"
         " tab) over %d pairs of runs; target <= 1" % (_fmt(memory_iv, "%.3f"), len(memory))),
        (report.judge(keep_iv, KEEP_MS),
         "keeping the session, 100 tabs, one opened every 100 ms: the window's longest wait"
         " %s ms over %d runs (largest of all %s ms; the longest the thread itself ran in"
         " one %s ms; median keeping %s ms, %d keepings a run); target <= %.0f ms" % (
             _fmt(keep_iv, "%.2f"), len(keeps),
             "-" if not keeps else "%.2f" % max(k["keep_ms_max"] for k in keeps),
             "-" if not keeps else "%.2f" % max(k.get("keep_cpu_ms_max", 0) for k in keeps),
             _median([k["keep_ms_median"] for k in keeps], "%.2f"),
             min(int(k.get("keep_count", 0)) for k in keeps) if keeps else 0, KEEP_MS)),
    ]
    if any(n != 49 for n in asleep) or not asleep:
        lines.append((report.NOT_MET, "of the 50 restored tabs, %s were asleep, not 49" %
                      ", ".join(str(n) for n in asleep) if asleep else "no data"))
    print()
    print("session")
    for verdict, text in lines:
        print("%-13s %s" % (verdict, text))
    return sum(1 for verdict, _ in lines if verdict == report.NOT_MET)


def _median(vs, fmt):
    if not vs:
        return "-"
    vs = sorted(vs)
    n = len(vs)
    return fmt % (vs[n // 2] if n % 2 else (vs[n // 2 - 1] + vs[n // 2]) / 2)


if __name__ == "__main__":
    # On its own: python3 bench/session_rows.py BUILD_FOLDER/kivo
    class _Args:
        kivo = sys.argv[1]
    sys.exit(1 if rows(_Args(), lambda text: print("-- " + text, file=sys.stderr)) else 0)
