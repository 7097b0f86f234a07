"""The user's hands on the real window: key presses and clicks as events of the X server (its
test extension, through xdotool), which reach the page along the window's own key path, as a
user's do. The window counts the key presses it hands to the page, so a module that types
this way types no key through WebDriver."""

import subprocess

from tests.gui.webdriver import top_level_window, window_origin


class XInput:
    def __init__(self, driver, title="Voxloom"):
        self.driver = driver
        self.env = driver.env
        self.title = title

    def _xdotool(self, *steps, timeout_s=120):
        subprocess.run(["xdotool", *map(str, steps)], env=self.env, check=True, timeout=timeout_s)

    def focus_window(self):
        """Gives the window the X server's key focus, as the user's click on it does."""
        self._xdotool("windowfocus", "--sync", top_level_window(self.title, self.env))

    def click_at(self, at):
        """Clicks with the primary button at `at` (x, y in the page's viewport)."""
        left, top = window_origin(top_level_window(self.title, self.env), self.env)
        self._xdotool("mousemove", "--sync", left + int(at[0]), top + int(at[1]), "click", 1)

    def type(self, text, delay_ms=60):
        """Types `text` key by key, `delay_ms` apart, into the window with the key focus."""
        self._xdotool("type", "--delay", int(delay_ms), text, timeout_s=60 + len(text) * delay_ms / 1000.0)

    def key(self, *combos):
        """Presses key combinations such as "ctrl+a" or "ctrl+shift+z", one after the other."""
        self._xdotool("key", "--delay", 60, *combos)

    def click_on(self, css, timeout_s=60.0):
        """Clicks the element `css` names once the user can see it: scrolled into view, at a
        point of its visible part that nothing covers (Driver.visible_point). A click sent
        before is handled by the page in its own time: the pane it opens may not be drawn
        yet when the next element is looked up, and an element not drawn has no place to
        click."""
        self.click_at(self.driver.visible_point(css, timeout_s))

    def click_uncovered(self, css, timeout_s=30.0):
        """Clicks the element `css` names once it is there and nothing (a toast) covers the
        point aimed at, a point of its visible part."""
        self.click_at(self.driver.visible_point(css, timeout_s))
