#!/usr/bin/python3
"""`voxl ocr` on a scanned document against tesseract run page by page.

    /usr/bin/python3 bench/ocr_bench.py [--build build] [--pages 20] [--runs 1] [--busy 0]

Makes an image-only PDF of --pages A4 pages (text set in DejaVu Sans, rendered at 200 DPI,
no text layer) and times, --runs times each (fastest kept):
  page by page  for every page in turn: pdftoppm -r 200 of that page, then tesseract on
                it with the same languages the OCR script uses (chi_sim+eng), one after
                the other: what a user would do by hand; once with tesseract's own
                threads (its default) and once with OMP_THREAD_LIMIT=1
  voxl ocr      `voxl -q ocr DOC.pdf -o OUT`, the whole process (pages in parallel up to
                the number of cores)
For each it reports the wall time and the peak memory of the whole process tree (the sum of
the resident sizes of every process in the tree, sampled every 20 ms). With --busy N, N busy
loops run beside all of it, as other programs do on a working machine (--pages 1 --busy 16
shows what tesseract's own threads cost there). Not a test: nothing here passes or fails.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT))

from tests.engine import ocr_fixtures as fx  # noqa: E402

# Twenty lines a page, each within the page's width at the fixtures' 40 px type.
LINES = [
    "Quarterly report of the northern warehouse",
    "Deliveries rose by twelve percent this year",
    "The new loading dock opened in March",
    "Staff training continues on Tuesdays",
    "Open questions: the lease of the second hall",
] * 4


def tree_rss_kib(root_pid):
    """Resident memory of a process and all its descendants, in KiB."""
    children = {}
    rss = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/statm" % entry) as f:
                pages = int(f.read().split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
        rss[int(entry)] = pages * os.sysconf("SC_PAGE_SIZE") // 1024
    total, todo = 0, [root_pid]
    while todo:
        pid = todo.pop()
        total += rss.get(pid, 0)
        todo.extend(children.get(pid, []))
    return total


def measured(command, env=None):
    """(seconds, peak KiB of the process tree) of one run; exits on failure."""
    began = time.perf_counter()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    peak = [0]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], tree_rss_kib(proc.pid))
            time.sleep(0.02)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    _, err = proc.communicate()
    done.set()
    sampler.join()
    elapsed = time.perf_counter() - began
    if proc.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (command[0], proc.returncode, err.decode("utf-8", "replace")))
    return elapsed, peak[0]


PAGE_BY_PAGE = """
import subprocess, sys, os
pdf, pages, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for n in range(1, pages + 1):
    prefix = os.path.join(work, "p%d" % n)
    subprocess.run(["pdftoppm", "-f", str(n), "-l", str(n), "-r", "200", "-png", "-singlefile", pdf, prefix], check=True)
    subprocess.run(["tesseract", prefix + ".png", prefix, "-l", "chi_sim+eng", "--psm", "3"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"))
    parser.add_argument("--pages", type=int, default=20)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--busy", type=int, default=0, help="busy loops beside the runs")
    args = parser.parse_args()
    voxl = Path(args.build).resolve() / "voxl"
    if not voxl.exists():
        sys.exit("no %s: build first" % voxl)

    work = Path(tempfile.mkdtemp(prefix="voxloom-ocr-bench-"))
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.busy)]
    try:
        pdf = fx.scanned_pdf(work / "document.pdf", pages=args.pages, lines=LINES)
        by_hand, by_hand_one, ours = [], [], []
        one_thread = dict(os.environ, OMP_THREAD_LIMIT="1")
        for run in range(args.runs):
            for name, results, env in (("pages", by_hand, None), ("pages1t", by_hand_one, one_thread)):
                pages_dir = work / ("%s%d" % (name, run))
                pages_dir.mkdir()
                results.append(measured([sys.executable, "-c", PAGE_BY_PAGE, str(pdf), str(args.pages), str(pages_dir)],
                                        env))
            ours.append(measured([str(voxl), "-q", "ocr", str(pdf), "-o", str(work / ("out%d" % run))]))
        text = (work / "out0" / "document.txt").read_text(encoding="utf-8")
        hand_text = (work / "pages0" / "p1.txt").read_text(encoding="utf-8")
        (hand_s, hand_kib), (one_s, one_kib), (ours_s, ours_kib) = min(by_hand), min(by_hand_one), min(ours)
        print("document          %d pages, image only, A4 at 200 DPI; %d cores, %d busy loops, load %.1f" % (
            args.pages, os.cpu_count(), args.busy, os.getloadavg()[0]))
        print("page by page      %7.2f s   peak %7.1f MiB" % (hand_s, hand_kib / 1024))
        print("page by page, 1t  %7.2f s   peak %7.1f MiB" % (one_s, one_kib / 1024))
        print("voxl ocr          %7.2f s   peak %7.1f MiB" % (ours_s, ours_kib / 1024))
        print("speed-up          %7.2f x (%.2f x against one thread)" % (hand_s / ours_s, one_s / ours_s))
        print("same text on page 1: %s" % (LINES[0] in text and LINES[0] in hand_text))
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
