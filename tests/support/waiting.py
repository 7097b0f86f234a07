"""Waiting for what another process does: the condition is polled, so a quick machine goes
on at once and a loaded one gets the whole limit (a hang, not a speed goal)."""

import time


def wait_until(condition, limit=120.0, interval=0.05):
    """Whether `condition()` came true within `limit` seconds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(interval)
    return condition()
