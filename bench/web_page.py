"""The page's figures, printed as bench/run prints its rows: what it weighs, how soon its first
frame shows, and what its browser processes spend over 10 s of the main display and while
hidden.

Usage: web_page.py PAGE_FOLDER [WINDOW_CPU]  (the native window's CPU, % of one core, to show
beside the page's)"""

import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser, PageServer  # noqa: E402


def row(name, value, note=""):
    print("  %-46s %14s   %s" % (name, value, note))


def cpu_seconds(browser):
    processes = browser.call("SystemInfo.getProcessInfo")["processInfo"]
    return sum(process["cpuTime"] for process in processes), len(processes)


def main():
    folder = sys.argv[1]
    window_cpu = sys.argv[2] if len(sys.argv) > 2 else None

    print("The page in a browser (headless Chromium %s, software drawing)" % chromium_version())
    # The player page loads these; the studio, the own-intro module and FLUMOX.COM only for
    # one's own art and words.
    player = {"index.html", "flumox96.js", "flumox96.wasm"}
    totals = {True: [0, 0], False: [0, 0]}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        packed = len(gzip.compress(data, 9))
        totals[name in player][0] += len(data)
        totals[name in player][1] += packed
        row("%s: bytes (gzip -9)" % name, "%d (%d)" % (len(data), packed))
    row("player page in all: bytes (gzip -9)", "%d (%d)" % tuple(totals[True]),
        "target < 100 KB gzipped")
    row("what the studio adds: bytes (gzip -9)", "%d (%d)" % tuple(totals[False]), "")

    server = PageServer(folder)
    try:
        starts = []
        with Browser() as browser:
            for _ in range(5):
                browser.navigate(server.url + "index.html?first=%d" % len(starts))
                browser.wait_for("window.flumox && flumox.firstDrawnAt !== null")
                starts.append(browser.evaluate(
                    "[flumox.firstDrawnAt,"
                    " performance.getEntriesByType('navigation')[0].loadEventStart]"))
            first, load = min(starts)
            row("navigation to the first frame drawn, ms", "%.0f" % first, "(best of 5)")
            row("  of which after the load event, ms", "%.0f" % (first - load), "target < 200")

            browser.navigate(server.url)
            # Wait until the page shows the main display; the fade-in ends 1.15 s after the
            # start.
            browser.wait_for("window.flumox && flumox.pictures > 140")
            start_cpu, processes = cpu_seconds(browser)
            start = time.monotonic()
            time.sleep(10)
            end_cpu, _ = cpu_seconds(browser)
            cpu = (end_cpu - start_cpu) / (time.monotonic() - start) * 100
            row("page: CPU of its %d browser processes, %%" % processes, "%.1f" % cpu,
                "as low as a browser allows")
            if window_cpu is not None:
                row("  the native window's, default size, %", window_cpu, "")

            # Another tab in front hides the page.
            browser.call("Target.createTarget", {"url": "about:blank"})
            browser.wait_for("document.visibilityState === 'hidden'")
            start_cpu, _ = cpu_seconds(browser)
            start = time.monotonic()
            time.sleep(5)
            end_cpu, _ = cpu_seconds(browser)
            cpu = (end_cpu - start_cpu) / (time.monotonic() - start) * 100
            row("  while hidden behind another tab, %", "%.1f" % cpu, "")
            if browser.errors:
                sys.exit("web_page: the page reported errors: %s" % browser.errors)
    finally:
        server.close()


def chromium_version():
    output = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout
    return output.split()[1] if len(output.split()) > 1 else "?"


if __name__ == "__main__":
    main()
