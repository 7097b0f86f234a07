"""What the window tests share: the program under test in a temporary home, its log file,
its processes as /proc shows them, the tools that make their speech, and the window
manager's request to close a window."""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from tests.support.ports import ReservedPort
from tests.support.build_dir import BUILD_DIR

PROGRAM = BUILD_DIR / "Voxloom"
APP_PAGE = "app://localhost/index.html"


def run(command, **kwargs):
    """Runs a tool the tests need (flite, sox, the model installer); its failure fails the test."""
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, **kwargs)


def speak(folder, voice, text, name, trim=False):
    """`text` said by the flite voice `voice`, as a 16 kHz mono WAV `name`.wav in `folder`;
    `trim` takes off the silence flite leaves at both ends, so that two voices can follow each
    other without a pause."""
    raw = folder / (name + "-raw.wav")
    out = folder / (name + ".wav")
    run(["flite", "-voice", voice, "-t", text, "-o", str(raw)])
    effects = ["silence", "1", "0.05", "1%", "reverse", "silence", "1", "0.05", "1%", "reverse"] if trim else []
    run(["sox", str(raw), "-r", "16000", "-c", "1", str(out)] + effects)
    return out


class FakePortal:
    """tests/gui/fake_portal.py running on the session bus: the file chooser that a program
    started with GTK_USE_PORTAL=1 asks. The next dialog answers the path in `answer_file`
    ('' cancels); `log` gets one JSON line per request."""

    def __init__(self, work):
        self.answer_file = Path(work) / "portal-answer.txt"
        self.answer_file.write_text("")
        self.log = Path(work) / "portal-log.jsonl"
        self.process = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).with_name("fake_portal.py")),
                                         str(self.answer_file), str(self.log)], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the stand-in file chooser did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


def open_page_past_welcome(driver, then="", *args):
    """Opens the page, waits until its script runs and puts the welcome card away for good;
    the script `then` (with `args`) runs right after."""
    driver.navigate(APP_PAGE)
    driver.wait_for("return document.readyState === 'complete' && !!window.__VOXLOOM_HOST__ && typeof state === 'object'")
    driver.execute("safeStorage.set(STORAGE_KEYS.welcomed, '1');"
                   "if (typeof welcomeCard !== 'undefined' && welcomeCard.el) welcomeCard.el.hidden = true;" + then, *args)


class FakeHome:
    """A temporary HOME with the XDG folders inside it, and the environment to run in it."""

    def __init__(self):
        self.path = Path(tempfile.mkdtemp(prefix="voxloom-gui-"))
        # Kept until remove(): the program's engine and translation server listen there. Each
        # test has ports of its own, so that window tests running side by side never meet
        # on a port.
        self.engine_port = ReservedPort()
        self.translation_port = ReservedPort()
        (self.path / "tmp").mkdir()
        self.env = dict(os.environ)
        for name in list(self.env):
            if name.startswith(("XDG_CONFIG", "XDG_DATA", "XDG_CACHE", "VOXLOOM_")):
                del self.env[name]
        self.env.update({
            "HOME": str(self.path),
            "TMPDIR": str(self.path / "tmp"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "VOXLOOM_ENGINE_PORT": str(self.engine_port.port),
            "VOXLOOM_TRANSLATION_PORT": str(self.translation_port.port),
            # The build's shipped models, named so that the program only reads them: without
            # the variable it would test the folder by writing into it. A test that installs,
            # damages or lacks models names a root of its own.
            "VOXLOOM_MODELS_ROOT": str(BUILD_DIR / "engine" / "models"),
        })

    @property
    def log_file(self):
        return self.path / ".local/share/com.voxloom.app/logs/Voxloom.log"

    def log_text(self):
        try:
            return self.log_file.read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def wait_for_log(self, text, timeout_s=60.0):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if text in self.log_text():
                return self.log_text()
            time.sleep(0.1)
        raise AssertionError("log line %r not written within %.0f s; log:\n%s" % (text, timeout_s, self.log_text()))

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)
        self.engine_port.close()
        self.translation_port.close()


def _read(path):
    try:
        return Path(path).read_bytes()
    except OSError:
        return b""


def process_start(pid):
    """The start time of a process (to tell a reused pid apart), or None when it is gone."""
    stat = _read("/proc/%d/stat" % pid).decode(errors="replace")
    if not stat:
        return None
    fields = stat[stat.rfind(")") + 2:].split()
    if fields[0] == "Z":
        return None  # ended, not yet reaped
    return fields[19]


def parent_of(pid):
    stat = _read("/proc/%d/stat" % pid).decode(errors="replace")
    if not stat:
        return None
    return int(stat[stat.rfind(")") + 2:].split()[1])


ENGINE_SPAWNED = "[Voxloom] Engine spawned (PID: "


def engine_pid(log_text):
    """The process id of the engine the program started last, from its log."""
    line = log_text[log_text.rindex(ENGINE_SPAWNED) + len(ENGINE_SPAWNED):]
    return int(line[:line.index(")")])


ENGINE_SCRIPTS = (b"engine_server.py", b"_runtime.py")  # the engine as the program starts it


def running_engines(home):
    """The speech engines running now as children of the program in `home`, from /proc."""
    engines = []
    for program in program_pids(home):
        for pid in all_pids():
            if parent_of(pid) != program or process_start(pid) is None:
                continue
            command = _read("/proc/%d/cmdline" % pid).split(b"\0")
            if any(part.endswith(ENGINE_SCRIPTS) for part in command):
                engines.append(pid)
    return engines


def all_pids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def program_pids(home, program=PROGRAM):
    """The program under test running in `home` (its own forks, such as the process
    layer's guardian, left out)."""
    found = []
    target = str(Path(program).resolve())
    for pid in all_pids():
        try:
            if os.readlink("/proc/%d/exe" % pid) != target:
                continue
        except OSError:
            continue
        env = _read("/proc/%d/environ" % pid).split(b"\0")
        if ("HOME=%s" % home.path).encode() in env:
            found.append(pid)
    return [pid for pid in found if parent_of(pid) not in found]


def descendants(root):
    """Every living process below `root`, as {pid: start time}."""
    children = {}
    for pid in all_pids():
        parent = parent_of(pid)
        if parent is not None:
            children.setdefault(parent, []).append(pid)
    found = {}
    stack = [root]
    while stack:
        for child in children.get(stack.pop(), []):
            start = process_start(child)
            if start is not None:
                found[child] = start
                stack.append(child)
    return found


def still_running(processes):
    """Those of {pid: start time} that still run (same pid, same start)."""
    return {pid: start for pid, start in processes.items() if process_start(pid) == start}


def signal_same_process(pid, start, number):
    """Sends signal `number` to `pid` while it is still the process that started at `start`
    (process_start): a clean-up never signals a process that took a freed number."""
    if process_start(pid) == start:
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass


def waiting_connections(port):
    """The connections waiting to be taken by the program that listens on 127.0.0.1:`port`:
    while it is held still (SIGSTOP), each is a request sent after the hold."""
    local = "0100007F:%04X" % port
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[1] == local and fields[3] == "0A":  # listening
                return int(fields[4].split(":")[1], 16)
    return 0


def no_dialog_open(driver):
    """Whether the page under `driver` has no alert, confirmation or prompt open. Asks the
    driver only about the dialog: a script run while one is open would answer it in the
    user's place."""
    from tests.gui.webdriver import WebDriverError  # webdriver.py imports this module
    try:
        driver.alert_text(timeout_s=0)
    except WebDriverError as error:
        if "no such alert" in str(error):
            return True
        raise
    return False


def wait_until(condition, timeout_s, what, pause_s=0.1):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(pause_s)
    raise AssertionError("%s: not within %.0f s" % (what, timeout_s))


def png_size(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def ask_window_to_close(window, env):
    """Asks the top-level window with the X id `window` to close as a window manager does
    (its title bar's close button, Alt+F4): a WM_PROTOCOLS client message carrying
    WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    # A window gone meanwhile is no failure of the request: X's errors are ignored here
    # (the default handler would end the test's process).
    x11.XSetErrorHandler(_IGNORE_X_ERRORS)
    display = x11.XOpenDisplay(env["DISPLAY"].encode())
    if not display:
        raise RuntimeError("cannot open the display %r" % env["DISPLAY"])
    try:
        event = _XEvent()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("the close request could not be sent")
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)
