"""The companion programs in the real window:

- text selected by dragging the mouse in the editor gets the floating Ask button, and the
  panel shows the explanation of the fake Daxo (tests/fixtures/fake_daxo.py), whose
  background service the program starts by itself; with cloud generation switched off in
  the settings, the next question tells Daxo so;
- the knowledge-base export writes the transcript as a note into the Cairnvault inbox;
- with neither companion installed, Escape (a real key) closes the Cairnvault card and the Daxo
  panel that say so, and the next click reaches the page.

A screenshot of the window with the panel is kept when VOXLOOM_GUI_SCREENSHOT_DIR names a
folder."""

import json
import os
import shutil
import signal
import tempfile
import unittest
from pathlib import Path

from tests.gui.support import PROGRAM, FakeHome, open_page_past_welcome, wait_until
from tests.gui.test_main_road import install_model
from tests.gui.webdriver import Driver
from tests.gui.x_input import XInput

ROOT = Path(__file__).resolve().parents[2]
TRANSCRIPT = "Entropy measures how spread out energy is in a system."


class CompanionsWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.models = Path(tempfile.mkdtemp(prefix="voxloom-models-"))
        install_model(cls.models)  # no first-run prompt over the window

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.models, ignore_errors=True)

    def setUp(self):
        self.home = FakeHome()
        self.addCleanup(self.home.remove)
        self.home.env["VOXLOOM_MODELS_ROOT"] = str(self.models)
        self.daxo = self.home.path / "apps" / "daxo-desktop"
        self.daxo.parent.mkdir(parents=True)
        shutil.copy(ROOT / "tests/fixtures/fake_daxo.py", self.daxo)
        self.daxo.chmod(0o755)
        self.home.env["VOXLOOM_DAXO_EXE"] = str(self.daxo)
        self.addCleanup(self.kill_fake_daxo)
        self.driver = Driver(PROGRAM, self.home.env)
        self.addCleanup(self.driver.quit)
        open_page_past_welcome(self.driver, "const e = document.getElementById('editorText'); e.value = arguments[0];"
                                            "e.dispatchEvent(new Event('input', {bubbles: true}));", TRANSCRIPT)

    def kill_fake_daxo(self):
        starts = self.home.path / ".config/com.daxo.desktop/starts.jsonl"
        if starts.exists():
            for line in starts.read_text().splitlines():
                try:
                    os.kill(json.loads(line)["pid"], signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def visible_button(self, element_id):
        return self.driver.wait_for("const b = document.getElementById(arguments[0]);"
                                    "return b.classList.contains('visible') && !b.disabled;", 20, element_id)

    def ask_about_a_drag_selection(self):
        """Drags across the start of the first block and clicks the floating Ask button; the
        selected text."""
        box = self.driver.wait_for(
            "const t = document.querySelector('.seg-block .seg-text'); if (!t) return null;"
            "const r = t.getBoundingClientRect(); return r.width > 0 && {x: r.left + 1, y: r.top + r.height / 2,"
            " w: r.width};")
        self.driver.mouse_drag((box["x"], box["y"]), (box["x"] + min(box["w"] - 4, 160), box["y"]))
        selected = self.driver.wait_for(
            "const b = document.querySelector('.daxo-selection-btn.visible');"
            "return b && String(getSelection()).trim();")
        self.assertTrue(TRANSCRIPT.startswith(selected), selected)
        self.driver.execute("document.querySelector('.daxo-selection-btn.visible').click();")
        return selected

    def explain_requests(self):
        requests = self.home.path / ".config/com.daxo.desktop/requests.jsonl"
        lines = requests.read_text().splitlines() if requests.exists() else []
        return [r["body"] for r in map(json.loads, lines) if r["path"].endswith("/explain")]

    def test_a_drag_selection_asks_daxo_and_the_panel_shows_its_explanation(self):
        self.visible_button("daxoBtn")
        # The editor shows the text as blocks.
        selected = self.ask_about_a_drag_selection()
        definition = self.driver.wait_for(
            "const d = document.querySelector('#daxoPanel:not([hidden]) .daxo-def'); return d && d.textContent;", 60)
        self.assertEqual(definition, "Definition of " + selected.strip()[:20])
        panel = self.driver.execute(
            "const p = document.getElementById('daxoPanel');"
            "return {source: p.querySelector('.daxo-source').textContent,"
            " actions: [...p.querySelectorAll('.daxo-act')].map(b => b.textContent)};")
        texts = self.driver.execute("return [t('daxoCloudBadge'), t('daxoSave'), t('daxoOpen'), t('daxoCopy')];")
        self.assertEqual(panel["source"], texts[0] + " · 812 tokens · 2.3s")
        self.assertEqual(panel["actions"], texts[1:])
        starts = (self.home.path / ".config/com.daxo.desktop/starts.jsonl").read_text().splitlines()
        self.assertEqual(json.loads(starts[0])["argv"], ["--service"])
        self.assertEqual([r["allowCloud"] for r in self.explain_requests()], [True])
        keep = os.environ.get("VOXLOOM_GUI_SCREENSHOT_DIR")
        if keep:
            self.driver.screenshot(Path(keep) / "voxloom-ask-daxo.png")

        # Cloud generation switched off on the settings page: the next question goes out with
        # allowCloud false, Daxo's empty answer reads as "cloud off", and the switch is still
        # off after the page reloads.
        self.driver.execute("document.querySelector('#daxoPanel .daxo-panel-close').click();"
                            "document.getElementById('settingsBtn').click();"
                            "document.querySelector('.settings-nav-item[data-pane=\"privacy\"]').click();")
        self.assertIs(self.driver.execute("return document.getElementById('daxoAllowCloudToggle').checked;"), True)
        self.driver.execute("document.getElementById('daxoAllowCloudToggle').click();")
        self.assertEqual(self.driver.execute("return localStorage.getItem('voxloom.daxoAllowCloud');"), "0")
        self.driver.execute("document.getElementById('backBtn').click();")
        self.driver.wait_for("return document.body.dataset.view === 'main';")
        self.ask_about_a_drag_selection()
        message = self.driver.wait_for(
            "const s = document.querySelector('#daxoPanel:not([hidden]) .daxo-source.bad'); return s && s.textContent;",
            60)
        self.assertEqual(message, self.driver.execute("return t('daxoErrCloudOff');"))
        self.assertEqual([r["allowCloud"] for r in self.explain_requests()], [True, False])
        open_page_past_welcome(self.driver)
        self.assertIs(self.driver.execute("return document.getElementById('daxoAllowCloudToggle').checked;"), False)

    def test_the_knowledge_base_export_writes_the_note(self):
        vault = self.home.path / "vault"
        vault.mkdir()
        settings = self.home.path / ".config/cairnvault/config.json"
        settings.parent.mkdir(parents=True)
        settings.write_text(json.dumps({"vault_path": str(vault)}))
        self.visible_button("exportCairnBtn")
        self.driver.execute("document.getElementById('exportCairnBtn').click();")
        inbox = vault / "_inbox_mcp" / "Voxloom"
        notes = wait_until(lambda: inbox.is_dir() and list(inbox.glob("Voxloom-*-Voxloom transcript.md")), 20,
                           "the note in the inbox")
        self.assertEqual(notes[0].read_text(encoding="utf-8"), "# Voxloom transcript\n\n" + TRANSCRIPT + "\n")
        self.driver.wait_for("return document.getElementById('exportCairnBtn').textContent === t('cairnSaved');")

    def test_escape_closes_the_cards_that_say_a_companion_is_missing(self):
        d = self.driver
        hands = XInput(d)
        self.daxo.unlink()  # neither companion is installed now
        uncovered = ("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                     "const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
                     "return !!at && at.closest(arguments[0]) !== null;")
        self.visible_button("exportCairnBtn")
        hands.focus_window()
        hands.click_on("#exportCairnBtn")
        d.wait_for("return document.getElementById('cairnInstallOverlay').classList.contains('open')"
                   " && document.getElementById('cairnModalTitle').textContent === t('cairnNotInstalledTitle');", 30)
        self.assertFalse(d.execute(uncovered, "#micBtn"), "the card covers the page")
        hands.key("Escape")
        d.wait_for("return !document.getElementById('cairnInstallOverlay').classList.contains('open');", 30)
        self.assertTrue(d.execute(uncovered, "#micBtn"), "the next click reaches the microphone")

        self.visible_button("daxoBtn")
        hands.click_on(".seg-block .seg-text")
        hands.click_on("#daxoBtn")
        d.wait_for("const p = document.getElementById('daxoPanel');"
                   "return !!p && !p.hidden && p.textContent.includes(t('daxoNotInstalledTitle'));", 30)
        hands.key("Escape")
        d.wait_for("return document.getElementById('daxoPanel').hidden;", 30)


if __name__ == "__main__":
    unittest.main()
