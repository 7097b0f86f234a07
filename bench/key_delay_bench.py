#!/usr/bin/python3
"""How long a key takes to reach the page: idle, and while seven files are transcribed.

    bench/key_delay_bench.py [--build build] [--program build/Voxloom] [--keys 240] [--gap-ms 35]
                             [--tries 6] [--lead 0] [--out report.json]

The real window program (in its automation mode, on a virtual display of its own) with the
real engine and the Debian speech and speaker models: one short recording is transcribed
and labelled, and the user types at the end of its transcript. Every key is a real X key
event (XTest) given to the window; the page notes the moment its `input` event arrives.
The delay of a key is that moment minus the moment the key was pressed. Keys are typed in
bursts (`--gap-ms` between two keys, as a quick typist), first with nothing running, then
while seven recordings of about a minute (real-world names) run through the queue, with
the automatic speaker run after each. Then, while they still run, the user types a short
tail (" ma11 ma12", as a quick typist: 45 ms a key) at the end of the first transcript and at
once clicks the next row, `--tries` times; with `--lead` keys typed right before the tail
(the end of a sentence), more keys are still on their way when the click comes.

Reported per phase: the delays' p50, p90, p99 and maximum, the keys that never reached the
transcript (and the tails typed before a click that did not reach it whole), and the main
threads of the page as the page saw it (its turns that came late) and as the system saw
them: the web process's and the window process's (which takes the keys from the X server
and hands them to the web process), each with its CPU time and its time spent ready to run
but waiting for a core. It needs what the window tests need (tests/gui/run_gui_test.py) and
the speech models' Debian packages (tools/install-deps.sh); it is not a test.
"""

import argparse
import ctypes
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
INSIDE = "VOXLOOM_KEY_BENCH_INSIDE"
SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
SENTENCES = [
    ("rms", "Good morning everyone. Today we will talk about the weather and the plans for the garden this spring."),
    ("slt", "Thank you very much. I think we should plant tomatoes and beans near the old wooden fence."),
    ("awb", "Please send me the report before the meeting on Monday, and keep a copy for the archive."),
    ("kal", "My brother works at a large hospital in the city, and he takes the early train every day."),
]
BUSY_NAMES = [
    "Quarterly review - meeting notes with the whole product team, March (final recording) 1.wav",
    "会议记录 第二次 产品讨论.wav",
    "interview with Dr. O'Neil & Ms. Chen #3.wav",
    "voice memo 4.wav",
    "客户回访 录音 5 – 王经理.wav",
    "a6.wav",
    "lecture notes, week 7 (second half).wav",
]
KEYS = "abcdefghijklmnopqrstuvwxyz"
DIGITS = "0123456789"
TAIL_GAP_MS = 45  # between the keys of a tail typed before a click

# What the page notes: each `input` event's time and text, each key that reached no editor
# block, and the page's turns that came late (a timer asked for every 20 ms).
PAGE_PROBE = r"""
if (window.__keyBench) return;
const bench = window.__keyBench = {inputs: [], astray: [], late: [], costs: [], ticks: 0};
const now = () => performance.timeOrigin + performance.now();
const isBlock = (e) => e.target && e.target.classList && e.target.classList.contains('seg-text');
let inputAt = 0;
document.addEventListener('input', (e) => {
  if (!isBlock(e)) return;
  inputAt = now();
  bench.inputs.push([inputAt, e.data || '']);
}, true);
// The page's own work for the key (its listeners ran in between), then the drawing of the
// frame that shows it.
window.addEventListener('input', (e) => {
  if (!isBlock(e)) return;
  const handled = now();
  const script = handled - inputAt;
  requestAnimationFrame(() => {
    const frame = now();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => bench.costs.push([script, now() - frame]);
    channel.port2.postMessage(0);
  });
});
document.addEventListener('keydown', (e) => {
  const a = document.activeElement;
  if (!(a && a.classList && a.classList.contains('seg-text'))) bench.astray.push([now(), e.key, a ? a.tagName : '']);
}, true);
let last = now();
const tick = () => {
  const t = now();
  bench.ticks += 1;
  if (t - last > 70) bench.late.push([last, t - last - 20]);
  last = t;
  setTimeout(tick, 20);
};
setTimeout(tick, 20);
"""

PLACE_CARET = r"""
const texts = document.querySelectorAll('#sourceBlocks .seg-block .seg-text');
const el = texts[texts.length - 1];
if (!el) return false;
el.focus();
const range = document.createRange();
range.selectNodeContents(el);
range.collapse(false);
getSelection().removeAllRanges();
getSelection().addRange(range);
return document.activeElement === el;
"""


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the normal build (engine, models)")
    parser.add_argument("--program", default=None, help="the window program (default BUILD/Voxloom)")
    parser.add_argument("--keys", type=int, default=240, help="keys per phase")
    parser.add_argument("--burst", type=int, default=40, help="keys per burst")
    parser.add_argument("--gap-ms", type=float, default=35.0, help="between two keys of a burst")
    parser.add_argument("--minutes-per-file", type=float, default=1.0, help="length of each busy recording")
    parser.add_argument("--tries", type=int, default=6, help="tails typed before a click on the next row")
    parser.add_argument("--lead", type=int, default=0, help="keys typed right before each tail")
    parser.add_argument("--out", default=None, help="the JSON report")
    return parser.parse_args()


def outer():
    env = dict(os.environ, **{INSIDE: "1"})
    return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "dbus-run-session", "--",
                            SYSTEM_PYTHON, str(Path(__file__).resolve())] + sys.argv[1:], env=env)


def run(command, **kwargs):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, **kwargs)


def speech(folder, seconds, first):
    """A recording of about `seconds` of speech, the voices taking turns from `first` on."""
    parts = []
    total = 0.0
    k = first
    while total < seconds:
        voice, text = SENTENCES[k % len(SENTENCES)]
        raw = folder / ("raw-%d-%d.wav" % (first, k))
        part = folder / ("part-%d-%d.wav" % (first, k))
        run(["flite", "-voice", voice, "-t", text, "-o", str(raw)])
        run(["sox", str(raw), "-r", "16000", "-c", "1", "-b", "16", str(part), "pad", "0", "0.6"])
        total += float(subprocess.run(["soxi", "-D", str(part)], check=True, capture_output=True, text=True).stdout)
        parts.append(str(part))
        k += 1
    return parts


def make_recording(folder, name, seconds, first):
    out = folder / name
    run(["sox", *speech(folder, seconds, first), str(out)])
    return out


class XKeys:
    """Key presses as the X server's test extension gives them, to the window with the focus."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("no X display %r" % display)
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.codes = {c: self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(c.encode()))
                      for c in KEYS + DIGITS}
        self.codes[" "] = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(b"space"))

    def press(self, char):
        """Presses and releases the key; answers the time of the press (after it was sent)."""
        code = self.codes[char]
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        sent = time.time() * 1000.0
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return sent


    def click(self, x, y):
        """Moves the pointer to the screen spot and clicks the primary button there."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)


def web_process_main_thread(program_pid):
    """The pid of the program's web process (its main thread has the same id)."""
    from tests.gui.support import descendants
    for pid in descendants(program_pid):
        try:
            if Path("/proc/%d/comm" % pid).read_text().strip().startswith("WebKitWebProces"):
                return pid
        except OSError:
            pass
    return None


def thread_times(pid):
    """(CPU seconds used, seconds spent runnable but waiting for a core) of a process's main thread."""
    stat = Path("/proc/%d/task/%d/stat" % (pid, pid)).read_text()
    fields = stat[stat.rfind(")") + 2:].split()
    ticks = os.sysconf("SC_CLK_TCK")
    cpu = (int(fields[11]) + int(fields[12])) / ticks
    wait = int(Path("/proc/%d/task/%d/schedstat" % (pid, pid)).read_text().split()[1]) / 1e9
    return cpu, wait


def percentile(values, p):
    if not values:
        return None
    ordered = sorted(values)
    k = max(0, min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1)))))
    return ordered[k]


class Bench:
    def __init__(self, args):
        sys.path.insert(0, str(ROOT))
        os.environ["VOXLOOM_BUILD_DIR"] = str(Path(args.build).resolve())
        from tests.gui.support import FakeHome, FakePortal, open_page_past_welcome
        from tests.gui.webdriver import Driver, top_level_window
        self.args = args
        self.build = Path(args.build).resolve()
        self.binary = Path(args.program).resolve() if args.program else self.build / "Voxloom"
        self.work = Path(tempfile.mkdtemp(prefix="voxloom-key-bench-"))
        self.home = FakeHome()
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.home.path / "models")
        for key in MODEL_KEYS:
            run([SYSTEM_PYTHON, str(self.build / "engine/model_downloader.py"), "download", key], env=self.home.env)
        source = self.work / "source"
        source.mkdir()
        self.first = make_recording(self.work, "garden talk.wav", 12, 0)
        self.busy = [make_recording(self.work, name, 60 * args.minutes_per_file, k) for k, name in enumerate(BUSY_NAMES)]
        self.portal = FakePortal(self.work)
        self.home.env["GTK_USE_PORTAL"] = "1"
        self.driver = Driver(self.binary, self.home.env)
        open_page_past_welcome(self.driver)
        self.window = top_level_window("Voxloom", self.home.env)
        self.keys = XKeys(self.home.env["DISPLAY"])
        from tests.gui.support import program_pids
        program = program_pids(self.home, self.binary)
        self.program = program[0] if program else None
        self.web = web_process_main_thread(self.program) if self.program else None

    def threads(self):
        """The main threads of the window's process and of its web process, by name."""
        found = {"window_main_thread": self.program, "web_main_thread": self.web}
        return {name: pid for name, pid in found.items() if pid and Path("/proc/%d" % pid).exists()}

    def close(self):
        self.driver.quit()
        self.portal.stop()
        shutil.rmtree(self.work, ignore_errors=True)
        self.home.remove()

    def open_files(self, paths):
        self.portal.answer_file.write_text("\n".join(str(p) for p in paths))
        self.driver.click("#openFile")

    def statuses(self):
        return self.driver.execute("return state.queue.map(i => i.status + (i.diarizing ? '+speakers' : ''))")

    def queue_busy(self):
        return self.driver.execute(
            "return state.queue.some(i => i.status === 'pending' || i.status === 'processing')"
            " || !!document.querySelector('#queueList .queue-item-speaker.running')")

    def focus_window(self):
        subprocess.run(["xdotool", "windowfocus", str(self.window)], env=self.home.env, check=True, timeout=30)

    def select_first(self):
        if self.driver.execute("return state.currentQueueIndex === 0"):
            return
        self.driver.click('#queueList .queue-item[data-queue-index="0"] .queue-item-name')
        self.driver.wait_for("return state.currentQueueIndex === 0 && "
                             "document.querySelectorAll('#sourceBlocks .seg-block').length > 0", 60.0)

    def burst(self, count):
        """Types `count` keys at the end of the first item's transcript; answers their press times."""
        self.select_first()
        self.focus_window()
        self.driver.wait_for(PLACE_CARET, 30.0)
        sent = []
        next_at = time.monotonic()
        for k in range(count):
            char = KEYS[k % len(KEYS)]
            delay = next_at - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            sent.append((self.keys.press(char), char))
            next_at += self.args.gap_ms / 1000.0
        return sent

    def phase(self, name, keep_going):
        """Bursts of keys while `keep_going()` and until --keys were typed; the phase's figures."""
        self.driver.execute("window.__keyBench = null;" + PAGE_PROBE)
        self.driver.execute("const b = window.__keyBench; b.inputs = []; b.astray = []; b.late = [];")
        before = {name: thread_times(pid) for name, pid in self.threads().items()}
        started = time.time() * 1000.0
        sent = []
        while len(sent) < self.args.keys and keep_going():
            sent += self.burst(min(self.args.burst, self.args.keys - len(sent)))
            self.wait_for_keys(len(sent))
            time.sleep(1.0)
        ended = time.time() * 1000.0
        after = {name: thread_times(pid) for name, pid in self.threads().items()}
        page = self.driver.execute("return window.__keyBench")
        delays, lost = self.match(sent, page["inputs"])
        span_s = (ended - started) / 1000.0
        late = [gap for at, gap in page["late"] if at >= started]
        report = {
            "phase": name,
            "keys": len(sent),
            "arrived": len(delays),
            "lost": lost,
            "astray": page["astray"][:20],
            "delay_ms": {"p50": percentile(delays, 50), "p90": percentile(delays, 90),
                         "p99": percentile(delays, 99), "max": max(delays) if delays else None},
            "page_turns_late": {"count": len(late), "longest_ms": max(late) if late else 0,
                                "share_of_time": sum(late) / (ended - started)},
            "seconds": span_s,
        }
        for thread in before.keys() & after.keys():
            report[thread] = {"cpu_share": (after[thread][0] - before[thread][0]) / span_s,
                              "waiting_for_core_share": (after[thread][1] - before[thread][1]) / span_s}
        costs = page["costs"]
        report["per_key_ms"] = {"script_p50": percentile([c[0] for c in costs], 50),
                                "script_p90": percentile([c[0] for c in costs], 90),
                                "drawing_p50": percentile([c[1] for c in costs], 50),
                                "drawing_p90": percentile([c[1] for c in costs], 90)}
        report["statuses_at_end"] = self.statuses()
        return report

    def watch(self, name, seconds):
        """No keys for `seconds`: what the page's main thread does by itself."""
        self.driver.execute("window.__keyBench = null;" + PAGE_PROBE)
        before = {n: thread_times(pid) for n, pid in self.threads().items()}
        started = time.time() * 1000.0
        time.sleep(seconds)
        ended = time.time() * 1000.0
        after = {n: thread_times(pid) for n, pid in self.threads().items()}
        page = self.driver.execute("return window.__keyBench")
        late = [gap for at, gap in page["late"] if at >= started]
        report = {"phase": name, "seconds": seconds,
                  "page_turns_late": {"count": len(late), "longest_ms": max(late) if late else 0,
                                      "share_of_time": sum(late) / (ended - started)}}
        for thread in before.keys() & after.keys():
            report[thread] = {"cpu_share": (after[thread][0] - before[thread][0]) / seconds,
                              "waiting_for_core_share": (after[thread][1] - before[thread][1]) / seconds}
        report["statuses_at_end"] = self.statuses()
        return report

    def type_then_click(self, tries, lead):
        """The user types a short tail at the end of the first item (`lead` keys before it) and
        at once clicks the next row, `tries` times: how many tails did not reach the first item
        whole."""
        from tests.gui.test_pickers import window_origin
        left, top = window_origin(self.window, self.home.env)
        lost = []
        for k in range(tries):
            letter = KEYS[k % len(KEYS)]
            tail = "".join(KEYS[(k + j) % len(KEYS)] for j in range(lead)) + " m%s%d1 m%s%d2" % (letter, k, letter, k)
            self.select_first()
            self.focus_window()
            self.driver.wait_for(PLACE_CARET, 30.0)
            x, y = self.driver.execute(
                "const r = document.querySelector('#queueList .queue-item[data-queue-index=\"1\"] .queue-item-name')"
                ".getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];")
            next_at = time.monotonic()
            for char in tail:
                delay = next_at - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                self.keys.press(char)
                next_at += TAIL_GAP_MS / 1000.0
            self.keys.click(left + x, top + y)
            self.driver.wait_for("return state.currentQueueIndex === 1", 60.0)
            time.sleep(3.0)  # keys still on their way land meanwhile (or are lost)
            if not self.driver.execute("return (state.queue[0].text || '').includes(arguments[0])", tail):
                lost.append(tail)
        return {"phase": "keys, then a click on another row, seven files running", "tries": tries,
                "keys_before_each_click": len(tail), "tails_lost": len(lost), "lost": lost}

    def wait_for_keys(self, count):
        """Gives every key still on its way a minute to arrive (the next burst's click on a
        row would otherwise overtake it)."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            got = self.driver.execute("return window.__keyBench.inputs.length + window.__keyBench.astray.length")
            if got >= count:
                return
            time.sleep(0.2)

    @staticmethod
    def match(sent, inputs):
        """Pairs each key with the first later input of its character, in order; the delays in
        ms and the keys without one."""
        delays, lost = [], 0
        j = 0
        for at, char in sent:
            k = j
            while k < len(inputs) and inputs[k][1] != char:
                k += 1
            if k == len(inputs):
                lost += 1
                continue
            delays.append(inputs[k][0] - at)
            j = k + 1
        return delays, lost

    def main(self):
        reports = []
        self.open_files([self.first])
        self.driver.wait_for("const item = state.queue[0]; return !!item && item.status === 'done'"
                             " && Array.isArray(item.speakerSegments)", 600.0)
        self.driver.wait_for("return !document.querySelector('#queueList .queue-item-speaker.running')", 600.0)
        reports.append(self.watch("idle, no keys", 15))
        reports.append(self.phase("idle", lambda: True))
        self.open_files(self.busy)
        self.driver.wait_for("return state.queue.some(i => i.status === 'processing')", 300.0)
        self.select_first()
        reports.append(self.watch("seven files running, no keys", 15))
        reports.append(self.phase("seven files running", self.queue_busy))
        if self.queue_busy():
            reports.append(self.type_then_click(self.args.tries, self.args.lead))
        return reports


def inner(args):
    bench = Bench(args)
    try:
        reports = bench.main()
    finally:
        bench.close()
    text = json.dumps(reports, indent=2, ensure_ascii=False)
    print(text)
    for r in reports:
        if "tries" in r:
            print("%-30s tails lost %d of %d" % (r["phase"][:30], r["tails_lost"], r["tries"]))
            continue
        if "delay_ms" not in r:
            w = r.get("web_main_thread", {})
            print("%-30s web main thread busy %5.1f %%, waiting for a core %5.1f %%" % (
                r["phase"], 100 * w.get("cpu_share", 0), 100 * w.get("waiting_for_core_share", 0)))
            continue
        d = r["delay_ms"]
        print("%-30s keys %4d lost %3d  delay p50 %7.1f  p90 %7.1f  p99 %7.1f  max %7.1f ms" % (
            r["phase"], r["keys"], r["lost"], d["p50"] or 0, d["p90"] or 0, d["p99"] or 0, d["max"] or 0))
    if args.out:
        Path(args.out).write_text(text)
    return 0


if __name__ == "__main__":
    arguments = parse_args()
    sys.exit(inner(arguments) if os.environ.get(INSIDE) else outer())
