"""The project's tests. Every Python test starts here: ctest runs each as
`python -m unittest -v tests.FOLDER.MODULE` (the window tests and the link import tests
through a wrapper that ends in the same command), and gives it its time limit in
VOXLOOM_TEST_LIMIT_S (tests/CMakeLists.txt). ctest kills a test at its limit and keeps only
what it printed, which for a hung test is the name of the case it hung in, if that; so
shortly before the limit every thread's traceback is written to the standard error, from a
thread of the interpreter's own that runs even while the test's threads hold the
interpreter lock."""

import faulthandler
import os

LIMIT_VARIABLE = "VOXLOOM_TEST_LIMIT_S"
# Written this long before the limit: the limit runs from the test's start, the clock here
# from a little later (the interpreter's start, a virtual display or a network namespace
# made first), on a machine that may be busy.
BEFORE_THE_LIMIT_S = 30


def _dump_tracebacks_before_the_limit():
    # The variable is the test's own: the Python programs the test starts do not take it.
    limit = os.environ.pop(LIMIT_VARIABLE, "")
    try:
        limit_s = float(limit)
    except ValueError:
        return
    if limit_s > 0:
        faulthandler.dump_traceback_later(max(limit_s - BEFORE_THE_LIMIT_S, limit_s * 0.75), exit=False)


_dump_tracebacks_before_the_limit()
