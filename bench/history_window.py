"""The history window's row: opened at 100,000 entries, timed inside the program by
kivo_history_window_bench (bench/history_window/main.cpp), which fills the history through
the History role and opens the window as Ctrl+H does, several times; target: at most 200 ms
each."""
import json
import os
import subprocess

TARGET_MS = 200.0
ENTRIES = 100000


def measure(kivo, session, opens=7):
    """The table rows and verdict as text, and how many targets were not met (0 or 1)."""
    exe = os.path.join(os.path.dirname(os.path.abspath(kivo)), "kivo_history_window_bench")
    if not os.path.isfile(exe):
        return "history window: not measured (%s not built)" % exe, 1
    try:
        out = subprocess.run([exe, "--entries", str(ENTRIES), "--opens", str(opens)],
                             env=session.program_env(), capture_output=True, text=True,
                             timeout=1800).stdout
        figures = json.loads(out.strip().splitlines()[-1])
    except (OSError, ValueError, IndexError, subprocess.TimeoutExpired) as e:
        return "history window: not measured (%s)" % e, 1
    took = sorted(figures["history_window_ms"])
    if not took:
        return "history window: not measured (it never showed)", 1
    median, largest = took[len(took) // 2], took[-1]
    met = largest <= TARGET_MS
    lines = [
        "history window at %d entries: open to first frame (ms)  min %.0f  median %.0f  max %.0f"
        % (figures["entries"], took[0], median, largest),
        "  of it the store's answer (ms)  %.0f; filling the history took %.0f s"
        % (figures["store_ms"], figures["fill_s"]),
        "%s history window opens in <= %.0f ms at %d entries: largest %.0f ms"
        % ("MET    " if met else "NOT MET", TARGET_MS, figures["entries"], largest),
    ]
    return "\n".join(lines), 0 if met else 1
