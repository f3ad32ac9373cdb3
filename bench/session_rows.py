"""The session's rows of the benchmark: restoring a saved session of 50 tabs against a page
opened in a new tab, the UI process's memory with those 50 restored and not yet shown against
one page tab, and the longest keeping the session holds the window during a 100-tab session
(kivo_session_bench, built beside the browser in the bench's build folder, run under a private
display of its own)."""
import os
import subprocess
import sys

from benchlib.pages import PageServer

HERE = os.path.dirname(os.path.abspath(__file__))
WITH_DISPLAY = os.path.join(HERE, "..", "tests", "with-display.sh")


def _figures(exe, mode, base):
    out = subprocess.run([WITH_DISPLAY, exe, mode, base], check=True, capture_output=True,
                         text=True, timeout=900).stdout
    figures = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2:
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    return figures


def rows(args, say):
    """Builds and runs the session's bench, prints its rows; returns how many targets are not
    met (a failure to run counts as one)."""
    build = os.path.dirname(os.path.abspath(args.kivo))
    exe = os.path.join(build, "kivo_session_bench")
    say("session: building, then one tab, 50 restored and a 100-tab session")
    figures = {}
    try:
        subprocess.run(["cmake", "--build", build, "--target", "kivo_session_bench"], check=True,
                       stdout=subprocess.DEVNULL, timeout=1800)
        with PageServer() as server:
            figures.update(_figures(exe, "one", server.url("")))
            # Three restores, each in a run of its own: the median, as for the new tab's five.
            restores = [_figures(exe, "restore", server.url("")) for _ in range(3)]
            restores.sort(key=lambda f: f.get("restore_ms", float("inf")))
            figures.update(restores[1])
            figures.update(_figures(exe, "keep", server.url("")))
    except (OSError, subprocess.SubprocessError) as e:
        print("session rows: the bench did not run: %s" % e)
        return 1
    one, restore = figures.get("new_tab_ms"), figures.get("restore_ms")
    one_kib, restored_kib = figures.get("one_tab_kib"), figures.get("restored_kib")
    keep = figures.get("keep_ms_max")
    # name, value, target, unit, what it is
    table = [
        ("restoring 50 tabs", restore, one and 1.2 * one, "ms",
         "median of 3, from 恢复 to the front tab's page, <= 1.2 x a page in a new tab (%s ms)" %
         ("-" if one is None else "%.0f" % one)),
        ("UI memory, 50 restored tabs", restored_kib and restored_kib / 1024,
         one_kib and (1.1 * one_kib + 50 * 1024) / 1024, "MiB",
         "49 not yet shown, <= 1.1 x one page tab (%s MiB) + 1 MiB a tab" %
         ("-" if one_kib is None else "%.0f" % (one_kib / 1024))),
        ("keeping the session: window's wait", keep, 5.0, "ms",
         "longest, 100 tabs, one opened every 100 ms (median %s ms)" %
         ("-" if figures.get("keep_ms_median") is None else "%.2f" % figures["keep_ms_median"])),
    ]
    print()
    print("%-40s %10s %10s  %s" % ("session", "value", "target", ""))
    unmet = 0
    for name, value, target, unit, what in table:
        met = value is not None and target is not None and value <= target
        unmet += 0 if met else 1
        print("%-40s %10s %10s  %s (%s)" % (
            name, "-" if value is None else "%.2f %s" % (value, unit),
            "-" if target is None else "<= %.1f" % target, "MET" if met else "NOT MET", what))
    call = figures.get("restore_call_ms")
    print("%-40s %10s" % ("restoring 50 tabs: the window's wait",
                          "-" if call is None else "%.2f ms" % call))
    asleep = figures.get("restored_asleep")
    if asleep is not None and asleep != 49:
        print("session rows: %d of the 50 restored tabs were asleep, not 49" % asleep)
        unmet += 1
    return unmet


if __name__ == "__main__":
    # On its own: python3 bench/session_rows.py BUILD_FOLDER/kivo
    class _Args:
        kivo = sys.argv[1]
    sys.exit(1 if rows(_Args(), lambda text: print("-- " + text)) else 0)
