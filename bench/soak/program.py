"""The program under test run under gdb in batch mode, and what its end says: the signal
and the backtrace of every thread of a crash, the same backtraces of a hang (the program is
stopped with SIGABRT), and the sanitizer reports a sanitized program wrote."""

import os
import re
import shlex
import signal
import stat
from pathlib import Path

# Signals the program and its libraries use in their ordinary work: passed on silently.
PASSED = ("SIGPIPE SIGUSR1 SIGUSR2 SIGCHLD SIGALRM SIGHUP SIGTERM SIGINT SIGWINCH SIGCONT SIGPROF SIGTTIN SIGTTOU SIGPWR SIGXCPU "
          + " ".join("SIG%d" % n for n in range(32, 65)))
STOP_LINE = re.compile(r"^(?:Thread \S+ \"[^\"]*\" received|Program received) signal (SIG\w+)", re.M)
END_MARK = "=== soak: the program stopped ==="


def _environment_lines(sanitizer_dir, program_env):
    lines = ["export %s" % shlex.quote(pair) for pair in program_env]
    if not sanitizer_dir:
        return lines
    options = "print_stacktrace=1:halt_on_error=1:exitcode=23:log_exe_name=1"
    supp = Path(__file__).resolve().parents[2] / "tests/sanitizer/leaks.supp"
    # No leak check: GTK and WebKit keep much of what they allocate until the process ends.
    return lines + ["export ASAN_OPTIONS='%s:detect_leaks=0:log_path=%s/asan'" % (options, sanitizer_dir),
                    "export UBSAN_OPTIONS='%s:log_path=%s/ubsan'" % (options, sanitizer_dir),
                    "export LSAN_OPTIONS='suppressions=%s:print_suppressions=0'" % supp]


def gdb_wrapper(folder, program, sanitizer_dir=None, program_env=()):
    """A script that runs `program` with its arguments under gdb, appending gdb's and the
    program's output to gdb-<pid of the script>.log in `folder`."""
    folder = Path(folder)
    lines = ["#!/bin/sh"] + _environment_lines(sanitizer_dir, program_env)
    gdb = ["exec gdb -q -nx -batch",
           "-ex 'set pagination off'", "-ex 'set confirm off'", "-ex 'set print thread-events off'",
           "-ex 'set print inferior-events off'", "-ex 'set width 0'",
           "-ex 'handle %s nostop noprint pass'" % PASSED,
           "-ex run",
           "-ex 'echo \\n%s\\n'" % END_MARK,
           "-ex 'info threads'", "-ex 'thread apply all bt'",
           "--args '%s' \"$@\" >>'%s/gdb-'$$.log 2>&1" % (program, folder)]
    lines.append(" ".join(gdb))
    return _script(folder / "run-under-gdb.sh", lines)


def core_wrapper(folder, program, sanitizer_dir=None, program_env=()):
    """A script that runs `program` without a debugger, with core files on: a crash leaves
    a core file in its own folder, which gdb reads afterwards (see read_core). The program's
    output and how it ended go to gdb-<pid of the script>.log, named as gdb_wrapper's."""
    folder = Path(folder)
    lines = ["#!/bin/sh"] + _environment_lines(sanitizer_dir, program_env) + [
        "ulimit -c unlimited",
        "dir='%s/core-'$$" % folder, "mkdir -p \"$dir\"", "cd \"$dir\"",
        "'%s' \"$@\" >>'%s/gdb-'$$.log 2>&1" % (program, folder),
        "status=$?",
        "if [ $status -gt 128 ]; then",
        "  core=$(ls \"$dir\"/core* 2>/dev/null | head -n 1)",
        "  echo \"Program received signal $(kill -l $((status - 128)) | sed 's/^/SIG/')\" >>'%s/gdb-'$$.log" % folder,
        "  echo '%s' >>'%s/gdb-'$$.log" % (END_MARK, folder),
        "  [ -n \"$core\" ] && gdb -q -nx -batch -ex 'set pagination off' -ex 'set width 0' -ex 'info threads' "
        "-ex 'thread apply all bt' '%s' \"$core\" >>'%s/gdb-'$$.log 2>&1" % (program, folder),
        "  rm -f \"$core\"",
        "fi",
        "exit $status"]
    return _script(folder / "run-with-cores.sh", lines)


def _script(path, lines):
    path.write_text("\n".join(lines) + "\n")
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return path


def logs(folder):
    return sorted(Path(folder).glob("gdb-*.log"), key=lambda p: p.stat().st_mtime)


def read_end(log_path):
    """What gdb saw at the end of one run: {signal, exit, backtrace} (signal None when the
    program ended on its own)."""
    text = Path(log_path).read_text(errors="replace")
    stop = None
    for match in STOP_LINE.finditer(text):
        stop = match
    exited = re.findall(r"\[Inferior 1 \(process \d+\) exited (?:normally|with code (\d+))\]", text)
    backtrace = text[text.index(END_MARK) + len(END_MARK):].strip() if END_MARK in text else ""
    return {"log": str(log_path), "signal": stop.group(1) if stop else None,
            "exit": (int(exited[-1] or 0) if exited else None),
            "stop_context": text[max(0, (stop.start() if stop else len(text)) - 2000):(stop.end() + 400) if stop else len(text)],
            "backtrace": backtrace if stop else ""}


def stop_for_backtrace(pid):
    """Stops a hung program so that gdb, which runs it, prints every thread's backtrace."""
    try:
        os.kill(pid, signal.SIGABRT)
    except ProcessLookupError:
        pass


def sanitizer_reports(folder):
    return sorted(str(p) for p in Path(folder).glob("*") if p.is_file() and p.stat().st_size > 0)
