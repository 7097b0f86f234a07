"""The busy day itself: the program started (under gdb) in one home for the whole run, the
user's activities in turns until the time is up, every crash or hang recorded with its
backtraces and the program started again, and the report."""

import json
import os
import random
import signal
import subprocess
import time
from pathlib import Path

from bench.soak import program as gdb
from bench.soak.hands import FORMATS, START_S, WebDriverHands, XInputHands
from bench.soak.material import Material
from tests.gui.support import (BUILD_DIR, ENGINE_SPAWNED, FakeHome, FakePortal, parent_of, process_start, all_pids,
                               program_pids, wait_until)
from tests.gui.webdriver import Driver, WebDriverError, end_processes

ROOT = Path(__file__).resolve().parents[2]
SYSTEM_PYTHON = "/usr/bin/python3"
MODEL_KEYS = ("x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda")
CLOUD_SERVICE = ROOT / "tests/support/fake_cloud_service.py"
PAIRS = ROOT / "tests/fixtures/cloud_sentence_pairs.json"
HANG_S = 120.0
TRANSCRIBE_REQUEST = "Transcribe request: "
APPLICATION_ID = "com.voxloom.app"  # the window program's name on the session bus
PAGE_STARTED = "[FrontendDiag][dnd-listeners-registered]"
WORDS = ("budget", "deadline", "Thursday", "warehouse", "invoice", "shipment", "客户", "会议", "下周三", "预算",
         "naïve", "café", "O'Neil", "twelve", "roadmap", "follow-up")
NAMES = ("王小明", "Dr. Amelia O'Connor-Smythe", "Li Na", "Speaker with a rather long name for the legend", "张三")
ENGINE_SCRIPTS = (b"engine_server.py", b"_runtime.py")


class Trouble(Exception):
    """The program crashed or hung: recorded, and the program started again."""


def log(message):
    print("[soak %s] %s" % (time.strftime("%H:%M:%S"), message), flush=True)


class Day:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.out = Path(args.out)
        self.program = Path(args.program or (BUILD_DIR / "Voxloom")).resolve()
        self.sanitized = "sanitize" in str(self.program)
        self.gdb_dir = self.out / "gdb"
        self.gdb_dir.mkdir(exist_ok=True)
        self.sanitizer_dir = self.out / "sanitizer-reports"
        self.sanitizer_dir.mkdir(exist_ok=True)
        self.exports_dir = self.out / "exports"
        self.exports_dir.mkdir(exist_ok=True)
        wrapper = gdb.gdb_wrapper if args.catch == "gdb" else gdb.core_wrapper
        self.wrapper = wrapper(self.gdb_dir, self.program, self.sanitizer_dir if self.sanitized else None,
                               args.program_env)
        self.counts = {"files opened": 0, "files dragged in": 0, "audio files": 0, "images and PDFs": 0,
                       "words typed": 0, "words lost": 0, "exports asked": 0, "exports written": 0,
                       "speaker switches": 0, "renames": 0, "speaker runs": 0, "translations": 0,
                       "corrections": 0, "settings rounds": 0, "engine kills": 0, "program starts": 0,
                       "jobs finished": 0, "jobs failed": 0, "activity failures": 0}
        self.crashes, self.hangs, self.failures = [], [], []
        self.driver = None
        self.plain = None
        self.hands = None
        self.pid = None
        self.jobs_seen = {}
        self.engine_killed = False

    # --- set-up -------------------------------------------------------------------------

    def prepare(self):
        log("making the material and installing the models")
        self.home = FakeHome()
        self.material = Material(self.out / "material")
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.home.path / "models")
        for key in MODEL_KEYS:
            subprocess.run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", key],
                           env=self.home.env, check=True, capture_output=True, timeout=600)
        pairs = json.loads(PAIRS.read_text(encoding="utf-8"))
        (self.out / "pairs.json").write_text(json.dumps(pairs), encoding="utf-8")
        self.service = subprocess.Popen([SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0", "--pairs",
                                         str(self.out / "pairs.json")], stdout=subprocess.PIPE, text=True)
        base = "http://127.0.0.1:%d/v1" % int(self.service.stdout.readline())
        self.portal = FakePortal(self.out)
        self.home.env.update({"VOXLOOM_TEST_RELAY_BASE": base, "GTK_USE_PORTAL": "1"})
        if self.args.input == "xdotool":
            log("measuring the window in an automation session")
            driver = Driver(self.wrapper, self.home.env, start_timeout_s=START_S)
            try:
                self.spots = WebDriverHands(driver, self.portal, self.home.env).measure()
            finally:
                driver.quit()

    # --- the program's lives ------------------------------------------------------------

    def start_program(self):
        self.counts["program starts"] += 1
        started = self.home.log_text().count(PAGE_STARTED)
        if self.args.input == "webdriver":
            self.driver = Driver(self.wrapper, self.home.env, start_timeout_s=START_S)
            self.hands = WebDriverHands(self.driver, self.portal, self.home.env)
        else:
            self.plain = subprocess.Popen([str(self.wrapper)], env=self.home.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
            wait_until(lambda: self.home.log_text().count(PAGE_STARTED) > started, 120, "the page started")
            time.sleep(2)
            self.hands = XInputHands(self.spots, self.portal, self.home.env)
        pids = wait_until(lambda: program_pids(self.home, self.program), 60, "the program runs")
        self.pid = pids[0]
        self.jobs_seen = {}
        log("program started (pid %d)" % self.pid)

    def stop_program(self):
        if self.driver is not None:
            self.driver.quit()
            self.driver = None
        if self.plain is not None:
            if self.pid and process_start(self.pid) is not None:
                os.kill(self.pid, signal.SIGTERM)
            try:
                self.plain.wait(60)
            except subprocess.TimeoutExpired:
                self.plain.kill()
                self.plain.wait()
            self.plain = None
        if self.pid:
            end_processes({self.pid: process_start(self.pid)} if process_start(self.pid) else {}, 30.0)

    def alive(self):
        return self.pid is not None and self.pid in program_pids(self.home, self.program)

    def answers(self):
        """Whether the window answers within the hang bound."""
        if self.args.input == "webdriver":
            try:
                self.hands.ping(HANG_S)
                return True
            except (OSError, WebDriverError):
                return False
        # The window's main loop answers a D-Bus call to its application (the list of its
        # actions); a main thread that is stuck does not. (A second launch of the program
        # would ask the same, but a new process that loads GTK and WebKit on two starved
        # cores can itself take longer than the bound.)
        try:
            subprocess.run(["gdbus", "call", "--session", "--dest", APPLICATION_ID, "--object-path",
                            "/" + APPLICATION_ID.replace(".", "/"), "--method", "org.gtk.Actions.List",
                            "--timeout", str(int(HANG_S))], env=self.home.env, timeout=HANG_S + 30, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return True
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError):
            return False

    def check(self, during):
        """Raises Trouble when the program crashed or hangs (after recording it)."""
        if not self.alive():
            self.record_crash(during)
            raise Trouble(during)
        if not self.answers():
            if not self.alive():
                self.record_crash(during)
            else:
                self.record_hang(during)
            raise Trouble(during)

    def latest_gdb_end(self):
        logs = gdb.logs(self.gdb_dir)
        if not logs:
            return {"log": None, "signal": None, "exit": None, "backtrace": "", "stop_context": ""}
        gdb_pid = int(logs[-1].stem.split("-")[1])
        wait_until(lambda: gdb.END_MARK in logs[-1].read_text(errors="replace") or process_start(gdb_pid) is None,
                   60, "gdb wrote its end")
        return gdb.read_end(logs[-1])

    def record_crash(self, during):
        time.sleep(3)
        end = self.latest_gdb_end()
        end.update({"during": during, "at_minute": round(self.elapsed() / 60, 1)})
        self.crashes.append(end)
        log("CRASH during %s: signal %s, exit %s; gdb log %s" % (during, end["signal"], end["exit"], end["log"]))

    def record_hang(self, during):
        log("HANG during %s: stopping the program for its backtraces" % during)
        gdb.stop_for_backtrace(self.pid)
        wait_until(lambda: not self.alive(), 120, "the hung program stopped")
        time.sleep(3)
        end = self.latest_gdb_end()
        end.update({"during": during, "at_minute": round(self.elapsed() / 60, 1)})
        self.hangs.append(end)

    # --- what the program's state says --------------------------------------------------

    def queue(self):
        if self.args.input != "webdriver":
            return None
        rows = self.hands.queue()
        for row in rows:
            if row["status"] in ("done", "error"):
                # By name (each file of the day has its own): a row's index moves as rows go.
                self.jobs_seen[row["name"]] = row["status"]
        return rows

    def running_engines(self):
        found = []
        for pid in all_pids():
            if parent_of(pid) != self.pid or process_start(pid) is None:
                continue
            try:
                command = Path("/proc/%d/cmdline" % pid).read_bytes().split(b"\0")
            except OSError:
                continue
            if any(part.endswith(ENGINE_SCRIPTS) for part in command):
                found.append(pid)
        return found

    def elapsed(self):
        return time.monotonic() - self.began

    # --- the user's activities ----------------------------------------------------------

    def busy_queue(self, rows):
        if rows is None:  # X input: the log tells how many jobs were asked for
            asked = self.home.log_text().count(TRANSCRIBE_REQUEST)
            return self.counts["audio files"] - asked
        return sum(1 for r in rows if r["status"] in ("pending", "processing"))

    def finished(self, rows, audio_only=True):
        if not rows:
            return []
        return [r for r in rows if r["status"] == "done" and (not audio_only or r["type"] != "image") and r["text"]]

    def add_audio(self):
        rows = self.queue()
        if self.busy_queue(rows) >= 8:
            return "queue full"
        files = self.material.audio_round(self.rng.randint(3, 6), self.rng)
        self.give_files(files)
        self.counts["audio files"] += len(files)
        return "%d audio files" % len(files)

    def add_ocr(self):
        files = self.material.ocr_round()
        self.give_files(files)
        self.counts["images and PDFs"] += len(files)
        return "%d images/PDFs" % len(files)

    def give_files(self, files):
        if self.rng.random() < 0.5:
            self.hands.open_files(files)
            self.counts["files opened"] += len(files)
        else:
            self.hands.drop_files(files)
            self.counts["files dragged in"] += len(files)
        time.sleep(2)

    def type_words(self):
        words = [self.rng.choice(WORDS) for _ in range(self.rng.randint(4, 12))]
        if self.hands.kind == "xdotool":
            self.hands.type_words(words)
            self.counts["words typed"] += len(words)
            return "%d words" % len(words)
        done = self.finished(self.queue())
        if not done:
            return "nothing finished yet"
        row = self.rng.choice(done)
        missing = self.hands.type_words(row["index"], words)
        self.counts["words typed"] += len(words)
        self.counts["words lost"] += len(missing)
        if missing:
            self.failures.append({"during": "type_words", "error": "not in the item's text: %r" % missing,
                                  "at_minute": round(self.elapsed() / 60, 1)})
        return "%d words into %s%s" % (len(words), row["name"], ", missing %r" % missing if missing else "")

    def speaker_switch(self):
        if self.hands.kind == "webdriver":
            labelled = [r for r in self.finished(self.queue()) if r["speakers"]]
            if not labelled:
                return "no labelled item yet"
            self.hands.select_row(self.rng.choice(labelled)["index"])
        if self.hands.speaker_switch() is False:
            return "no switch shown"
        self.hands.speaker_switch()
        self.counts["speaker switches"] += 2
        return "twice"

    def rename(self):
        if self.hands.kind == "xdotool":
            return "not by X input"
        labelled = [r for r in self.finished(self.queue()) if r["speakers"]]
        if not labelled:
            return "no labelled item yet"
        row = self.rng.choice(labelled)
        if self.hands.rename_speaker(row["index"], self.rng.choice(NAMES)):
            self.counts["renames"] += 1
            return "in %s" % row["name"]
        return "no speaker chips"

    def speaker_run(self):
        if self.hands.kind == "xdotool":
            return "not by X input"
        done = self.finished(self.queue())
        if not done:
            return "nothing finished yet"
        row = self.rng.choice(done)
        self.hands.identify_speakers(row["index"])
        self.counts["speaker runs"] += 1
        return "on %s" % row["name"]

    def export(self):
        formats = self.rng.sample(FORMATS, 3)
        if self.hands.kind == "webdriver":
            done = self.finished(self.queue(), audio_only=False)
            if not done:
                return "nothing finished yet"
            self.hands.select_row(self.rng.choice(done)["index"])
        written = []
        for fmt in formats:
            self.counts["exports asked"] += 1
            target = self.exports_dir / ("export %d 导出.%s" % (self.counts["exports asked"], fmt))
            self.hands.export(fmt, target)
            try:
                wait_until(lambda: target.is_file() and target.stat().st_size > 0, 90, "the export written")
                self.counts["exports written"] += 1
                written.append(fmt)
            except AssertionError:
                self.failures.append({"during": "export " + fmt, "error": "no file written"})
            self.portal.answer_file.write_text("")
        return ", ".join(written)

    def translate(self):
        if self.hands.kind == "xdotool":
            self.hands.translate_and_correct()
            self.counts["translations"] += 1
            self.counts["corrections"] += 1
            return "clicked"
        done = self.finished(self.queue())
        if not done:
            return "nothing finished yet"
        row = self.rng.choice(done)
        translated, corrected = self.hands.translate_and_correct(row["index"])
        self.counts["translations"] += 1
        self.counts["corrections"] += 1
        return "translated %s, corrected %s" % (translated, corrected)

    def settings(self):
        self.hands.settings(self.rng.choice(("light", "dark")))
        self.counts["settings rounds"] += 1
        return "panes and theme"

    def kill_engine(self):
        if self.engine_killed or self.elapsed() < self.duration / 3:
            return "not yet"
        engines = self.running_engines()
        if not engines:
            return "no engine running"
        os.kill(engines[0], signal.SIGKILL)
        self.engine_killed = True
        self.counts["engine kills"] += 1
        return "engine %d killed" % engines[0]

    ACTIVITIES = ("add_audio", "type_words", "speaker_switch", "export", "type_words", "add_ocr", "rename",
                  "translate", "type_words", "settings", "add_audio", "speaker_run", "export", "type_words",
                  "kill_engine")

    # --- the day --------------------------------------------------------------------------

    def run(self):
        try:
            return self.day()
        finally:
            for helper in ("service", "portal"):
                if hasattr(self, helper):
                    process = getattr(self, helper)
                    (process.terminate if helper == "service" else process.stop)()

    def day(self):
        self.prepare()
        self.duration = self.args.minutes * 60
        self.began = time.monotonic()
        self.restart()
        turn = 0
        while self.elapsed() < self.duration:
            name = self.ACTIVITIES[turn % len(self.ACTIVITIES)]
            turn += 1
            try:
                outcome = getattr(self, name)()
                log("%s: %s" % (name, outcome))
                self.check(name)
            except Trouble:
                self.after_trouble()
            except Exception as error:  # noqa: BLE001  an activity that failed is noted; a crash or hang is what counts
                log("%s failed: %s" % (name, str(error)[:300]))
                try:
                    self.check(name)
                    self.screenshot("failure-%02d-%s" % (len(self.failures) + 1, name))
                    self.counts["activity failures"] += 1
                    self.failures.append({"during": name, "error": str(error)[:2000],
                                          "at_minute": round(self.elapsed() / 60, 1)})
                except Trouble:
                    self.after_trouble()
            time.sleep(self.rng.uniform(0.5, 3.0))
        return self.finish()

    def screenshot(self, name):
        shots = self.out / "screenshots"
        shots.mkdir(exist_ok=True)
        try:
            self.driver.screenshot(shots / (name + ".png")) if self.driver else subprocess.run(
                ["import", "-window", "root", str(shots / (name + ".png"))], env=self.home.env, timeout=30)
            if self.driver:
                (shots / (name + ".html")).write_text(self.driver.execute(
                    "return document.elementFromPoint(innerWidth / 2, innerHeight / 2).outerHTML.slice(0, 3000)"
                    " + ' | ' + Array.from(document.querySelectorAll('.toast-bar, #toast-bar, [class*=overlay]:not([hidden]),"
                    " .dropdown.open')).map(e => e.outerHTML.slice(0, 600)).join(' | ')"), encoding="utf-8")
        except Exception as error:  # noqa: BLE001  a screenshot is a help, not the run's business
            log("no screenshot: %s" % error)

    def after_trouble(self):
        self.tally_jobs()
        self.stop_program()
        if self.elapsed() < self.duration:
            self.restart()

    def restart(self):
        """Starts the program again; a start that fails (a slow machine, or the program
        ending as it starts) is recorded and tried again, twice."""
        for attempt in range(3):
            try:
                self.start_program()
                return
            except Exception as error:  # noqa: BLE001  recorded; the crash, if any, is in gdb's log
                log("start %d failed: %s" % (attempt + 1, str(error)[:300]))
                self.failures.append({"during": "program start", "error": str(error)[:2000],
                                      "at_minute": round(self.elapsed() / 60, 1)})
                self.stop_program()
        raise RuntimeError("the program could not be started three times in a row")

    def tally_jobs(self):
        if self.args.input == "webdriver":
            try:
                self.queue()
            except Exception:  # noqa: BLE001  the window may be gone
                pass
            self.counts["jobs finished"] += sum(1 for s in self.jobs_seen.values() if s == "done")
            self.counts["jobs failed"] += sum(1 for s in self.jobs_seen.values() if s == "error")
            self.jobs_seen = {}

    def finish(self):
        self.tally_jobs()
        log = self.home.log_text()
        self.counts["transcriptions asked (log)"] = log.count(TRANSCRIBE_REQUEST)
        self.counts["engine starts (log)"] = log.count(ENGINE_SPAWNED)
        self.stop_program()
        reports = gdb.sanitizer_reports(self.sanitizer_dir)
        ended = [gdb.read_end(p) for p in gdb.logs(self.gdb_dir)]
        # A stop gdb saw that no check caught (the program ended between two checks).
        for stop in ended:
            if stop["signal"] and not any(c["log"] == stop["log"] for c in self.crashes + self.hangs):
                stop["during"] = "between checks"
                self.crashes.append(stop)
        passed = not self.crashes and not self.hangs and not reports
        report = {"program": str(self.program), "input": self.args.input, "catch": self.args.catch,
                  "minutes": self.args.minutes,
                  "cores": self.args.cores, "busy loops": self.args.busy if self.args.cores else 0,
                  "counts": self.counts, "crashes": self.crashes, "hangs": self.hangs,
                  "sanitizer reports": reports, "activity failures": self.failures, "pass": passed}
        (self.out / "report.json").write_text(json.dumps(report, indent=2, ensure_ascii=False), encoding="utf-8")
        shutil_log = self.out / "Voxloom.log"
        shutil_log.write_text(log, encoding="utf-8")
        print("\n=== soak run: %s, %s input, %s, %.0f minutes, cores %s ===" % (
            self.program, self.args.input, self.args.catch, self.args.minutes, self.args.cores or "all"))
        for name, value in self.counts.items():
            print("  %-28s %s" % (name, value))
        for kind, found in (("crash", self.crashes), ("hang", self.hangs)):
            for item in found:
                print("\n%s during %s at minute %s: signal %s, exit %s\n%s" % (
                    kind.upper(), item.get("during"), item.get("at_minute"), item["signal"], item["exit"],
                    item["backtrace"][:20000]))
        for path in reports:
            print("\nSANITIZER REPORT %s\n%s" % (path, Path(path).read_text(errors="replace")[:20000]))
        print("\ncrashes %d, hangs %d, sanitizer reports %d, activity failures %d: %s" % (
            len(self.crashes), len(self.hangs), len(reports), len(self.failures), "PASS" if passed else "FAIL"))
        print("report: %s" % (self.out / "report.json"))
        self.home.remove()
        return 0 if passed else 1


def run(args):
    return Day(args).run()
