"""Work nobody waits on key by key runs below the engine's priority, when the program that
started the engine asks for it: a file job (its ffmpeg, its decoders) and a speaker run
take the cores other programs leave, while the engine's server, which answers the
program's polls, and the live dictation keep the engine's own priority.

The desktop window sets BATCH_STEPS_ENV to the steps below its own priority; without it
(voxl, voxloom-cmd, tests) everything runs at the engine's priority.

Linux gives each thread its own niceness and passes it on to the threads and processes the
thread starts. A process that is not root cannot raise a niceness again, so only a thread
that ends with its job is lowered: the task thread of a file job, the connection thread of
a speaker run; never the server's or a dictation's.
"""

import os
import threading

from .protocol import log, to_int

BATCH_STEPS_ENV = "VOXLOOM_BATCH_PRIORITY_STEPS"
LOWEST_PRIORITY = 19   # the highest niceness there is


def batch_steps():
    """How many steps below the engine a batch job runs (0: at the engine's priority)."""
    steps = to_int(os.environ.get(BATCH_STEPS_ENV, ""), 0)
    return steps if steps > 0 else 0


def lower_this_thread():
    """Lowers the calling thread by batch_steps(), at most to the lowest priority; what it
    starts from now on inherits that. Call it only on a thread that ends with its batch job.
    When the system refuses, the job runs at the engine's priority."""
    steps = batch_steps()
    if not steps:
        return
    thread = threading.get_native_id()
    try:
        own = os.getpriority(os.PRIO_PROCESS, thread)
        os.setpriority(os.PRIO_PROCESS, thread, min(own + steps, LOWEST_PRIORITY))
    except OSError as exc:
        log("batch job left at the engine's priority: %s" % exc)
