"""Translation, correction and the settings page in the window: a clip spoken by flite is
transcribed by the real engine, translated through the real translation server and a
loopback cloud service (the translation pane shows the service's text) and corrected (the
changed characters are marked in the theme's colours, the source stays as it was); the settings page opens, its
panes switch, and the cloud pane saves a mode change into config.json (0600, the key kept
across a switch back and never written to the log); a key typed or pasted while the save of
a changed base is under way is saved whole and reaches the service.

Every cloud address the program may use is the loopback service: it stands in for the
relay through VOXLOOM_TEST_RELAY_BASE (under which the engine scripts contact no address
but a loopback one), and the own-key mode is pointed at it too."""

import json
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest
import urllib.request
from pathlib import Path

from tests.gui.support import BUILD_DIR, PROGRAM, FakeHome, open_page_past_welcome, run, wait_until
from tests.gui.webdriver import Driver
from tests.support.build_settings import own_key_defaults

SYSTEM_PYTHON = "/usr/bin/python3"
ROOT = Path(__file__).resolve().parents[2]
CLOUD_SERVICE = ROOT / "tests/support/fake_cloud_service.py"
PAIRS = ROOT / "tests/fixtures/cloud_sentence_pairs.json"
SPEECH = "Good morning everyone. Sales grew by twelve percent. We will meet again next week."
# What the loopback service's correction changes in a line (plain replacements).
CORRECTIONS = {"twelve": "12", "percent": "per cent", "next week": "next Week"}
KEY = "sk-gui-test-key-7f3a9c"
STAMP = re.compile(r"^\[\d+:\d{2}\] ")
CTRL, TAB, BACKSPACE = "\ue009", "\ue004", "\ue003"  # WebDriver's key codes


class TranslationWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = FakeHome()
        cls.work = Path(tempfile.mkdtemp(prefix="voxloom-translation-"))
        raw = cls.work / "talk-raw.wav"
        cls.clip = cls.work / "talk.wav"
        run(["flite", "-voice", "rms", "-t", SPEECH, "-o", str(raw)])
        run(["sox", str(raw), "-r", "16000", "-c", "1", str(cls.clip)])
        pairs = json.loads(PAIRS.read_text(encoding="utf-8"))
        pairs["corrections"] = [{"heard": heard, "fixed": fixed} for heard, fixed in CORRECTIONS.items()]
        (cls.work / "pairs.json").write_text(json.dumps(pairs), encoding="utf-8")
        cls.service = subprocess.Popen(
            [SYSTEM_PYTHON, str(CLOUD_SERVICE), "--port", "0", "--pairs", str(cls.work / "pairs.json")],
            stdout=subprocess.PIPE, text=True)
        cls.base = "http://127.0.0.1:%d/v1" % int(cls.service.stdout.readline())
        cls.home.env.update({
            "VOXLOOM_MODELS_ROOT": str(cls.home.path / "models"),
            "VOXLOOM_TEST_RELAY_BASE": cls.base,
        })
        run([SYSTEM_PYTHON, str(BUILD_DIR / "engine/model_downloader.py"), "download", "x_asr_zh_en"], env=cls.home.env)
        cls.driver = Driver(PROGRAM, cls.home.env)
        cls.addClassCleanup(cls.driver.quit)  # also when the rest of the set-up fails
        open_page_past_welcome(cls.driver)
        cls.driver.execute("queueManyFromPaths([arguments[0]]);", str(cls.clip))
        cls.source = cls.driver.wait_for(
            "const item = state.queue[0];"
            "return !!item && item.status === 'done' && document.getElementById('editorText').value;", 240.0)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.service.terminate()
        cls.service.wait(10)
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.home.remove()

    def _fetch_requests(self):
        with urllib.request.urlopen(self.base.rsplit("/v1", 1)[0] + "/_fixture/requests", timeout=10) as reply:
            return json.loads(reply.read().decode("utf-8"))

    def chat_requests(self, kind):
        found = []
        for request in self._fetch_requests():
            body = request.get("body")
            if request.get("method") != "POST" or not isinstance(body, dict):
                continue
            system = next((m.get("content", "") for m in body.get("messages", []) if m.get("role") == "system"), "")
            if (kind == "correct") == system.startswith("You correct"):
                found.append(body)
        return found

    def test_a_translation_shows_the_service_text(self):
        self.assertRegex(self.source, r"(?i)good morning")
        self.driver.execute("document.getElementById('tabTargetBtn').click();"
                            "document.getElementById('translateTargetLang').value = 'zh';"
                            "document.getElementById('translateStartBtn').click();")
        status = self.driver.wait_for(
            "const s = document.getElementById('translateStatus');"
            "return !s.hidden && /translate-status (success|error)/.test(s.className) && s.className + '|' + s.textContent;", 180.0)
        self.assertIn("success", status)
        shown = self.driver.execute(
            "return {target: document.getElementById('editorTarget').textContent,"
            " item: state.queue[0].translatedText,"
            " blocks: Array.from(document.querySelectorAll('#targetBlocks .seg-block')).length,"
            " sourceBlocks: document.getElementById('editorText').value.split('\\n').filter(l => l.trim()).length}")
        self.assertEqual(shown["target"], shown["item"])
        # The service answered each line it was sent: a sentence it does not know comes back
        # as "[zh] " and the line. The pane shows that answer on the source's stamps.
        sent = self.chat_requests("translate")
        self.assertTrue(sent, "the service got no translation request")
        expected = "\n".join(STAMP.sub(lambda m: m.group(0) + "[zh] ", line) for line in self.source.split("\n"))
        self.assertEqual(shown["target"], expected)
        self.assertEqual(shown["blocks"], shown["sourceBlocks"])
        self.assertEqual(self.driver.execute("return document.getElementById('editorText').value;"), self.source)

    def test_b_correction_marks_the_changed_characters(self):
        self.driver.execute("document.getElementById('tabRestoreBtn').click();"
                            "document.getElementById('restoreRunBtn').click();")
        self.driver.wait_for("return !document.getElementById('restoreRunBtn').disabled && !!state.queue[0].restoreText;", 180.0)
        shown = self.driver.execute(
            "return {restore: document.getElementById('restoreText').value,"
            " source: document.getElementById('editorText').value,"
            " marks: state.queue[0].restoreMarks,"
            " diffs: Array.from(document.querySelectorAll('#restoreBlocks .seg-diff')).map(e => e.textContent)}")
        self.assertEqual(shown["source"], self.source, "the source is never changed")
        heard = [h for h in CORRECTIONS if h in self.source.lower()]
        self.assertTrue(heard, "the recogniser heard none of %s in %r" % (list(CORRECTIONS), self.source))
        expected = self.source
        for wrong, right in CORRECTIONS.items():
            expected = expected.replace(wrong, right)
        self.assertEqual(shown["restore"], expected)
        self.assertTrue(self.chat_requests("correct"))
        self.assertTrue(shown["marks"] and shown["diffs"], shown)
        fixed_text = "".join(CORRECTIONS.values())
        for diff in shown["diffs"]:
            self.assertTrue(diff and all(ch in fixed_text for ch in diff), diff)
        # The marks as the window draws them: a tint with an underline of the theme's colours.
        looks = {"light": ("rgba(22, 33, 43, 0.1)", "rgba(22, 33, 43, 0.1) 0px -1px 0px 0px inset"),
                 "dark": ("rgba(255, 255, 255, 0.14)", "rgba(255, 255, 255, 0.2) 0px -1px 0px 0px inset")}
        try:
            for theme, (background, underline) in looks.items():
                with self.subTest(theme=theme):
                    self.driver.execute("document.getElementById(arguments[0] + 'Theme').click();", theme)
                    drawn = self.driver.wait_for(
                        "const mark = document.querySelector('#restoreBlocks .seg-diff'); const look = getComputedStyle(mark);"
                        "return document.body.getAttribute('data-theme') === arguments[0] && [look.backgroundColor, look.boxShadow];",
                        10.0, theme)
                    self.assertEqual(drawn, [background, underline])
        finally:
            self.driver.execute("document.getElementById('lightTheme').click();")

    def test_c_settings_page_switches_panes_and_saves_a_mode_change(self):
        d = self.driver
        d.execute("document.getElementById('settingsBtn').click();")
        self.assertEqual(d.execute("return document.body.getAttribute('data-view');"), "settings")
        # Relay mode (the default): the free quota of the stand-in relay is shown.
        quota = d.wait_for("const row = document.getElementById('quotaRow');"
                           "return !row.hidden && document.getElementById('quotaText').textContent;", 60)
        self.assertRegex(quota, r"\d+/50")
        for pane in ("storage", "export", "about", "privacy", "general", "cloud"):
            shown = d.execute(
                "document.querySelector('#settingsNav [data-pane=\"' + arguments[0] + '\"]').click();"
                "return Array.from(document.querySelectorAll('#settingsView .settings-pane')).filter("
                " p => getComputedStyle(p).display !== 'none').map(p => p.getAttribute('data-pane'));", pane)
            self.assertEqual(shown, [pane])
        config = self.home.path / ".config/com.voxloom.app/config.json"

        # Own-key mode with empty fields shows where a key would go and which model answers:
        # the endpoint and model the translation server falls back to.
        d.execute("document.getElementById('cloudModeByok').click();")
        empty = d.wait_for("const b = document.getElementById('byokBase'), m = document.getElementById('byokModel');"
                           "return b.value === '' && m.value && {base: b.placeholder, model: m.value};", 60)
        base, model = own_key_defaults(BUILD_DIR)
        self.assertEqual(empty, {"base": base, "model": model})
        d.execute("document.getElementById('cloudModeByok').click();"
                  "const base = document.getElementById('byokBase');"
                  "base.value = arguments[0]; base.dispatchEvent(new Event('change'));"
                  "const key = document.getElementById('byokKey');"
                  "key.value = arguments[1]; key.dispatchEvent(new Event('change'));", self.base, KEY)
        stored = wait_until(lambda: self.read_config(config).get("cloud_byok_key") == KEY and self.read_config(config),
                            120, "own-key mode with the key saved")
        self.assertEqual(stored["cloud_mode"], "byok")
        self.assertEqual(stored["cloud_byok_base"], self.base)
        self.assertEqual(stat.S_IMODE(os.stat(config).st_mode), 0o600)
        pane = d.wait_for("const k = document.getElementById('byokKey');"
                          "return k.value === '' && k.placeholder.includes('*') && {placeholder: k.placeholder,"
                          " fields: !document.getElementById('cloudByokFields').hidden};", 120)
        self.assertTrue(pane["fields"])
        self.assertNotIn(KEY, pane["placeholder"])

        d.execute("document.getElementById('cloudModeRelay').click();")
        stored = wait_until(lambda: self.read_config(config).get("cloud_mode") == "relay" and self.read_config(config),
                            120, "relay mode saved")
        self.assertEqual(stored.get("cloud_byok_key"), KEY, "switching paths keeps the saved key")
        self.assertTrue(d.wait_for("return document.getElementById('cloudByokFields').hidden;", 60))
        self.assertNotIn(KEY, self.home.log_text())

        d.execute("document.getElementById('backBtn').click();")
        self.assertEqual(d.execute("return document.body.getAttribute('data-view');"), "main")

    def test_d_a_correction_the_service_rewrote_says_its_blocks_kept_their_text(self):
        # A service that rewrites instead of correcting: the translation server's fail-safe
        # keeps the text, and the page says so instead of "finished".
        d = self.driver
        config = self.home.path / ".config/com.voxloom.app/config.json"
        # The model is chosen in the settings pane, as a user does, so that what the pane
        # shows and what is stored agree (the pane saves what it shows).
        d.execute("document.getElementById('cloudModeByok').click();")
        d.wait_for("return !document.getElementById('cloudByokFields').hidden;", 60)
        d.execute("const base = document.getElementById('byokBase');"
                  "base.value = arguments[0]; base.dispatchEvent(new Event('change'));"
                  "const select = document.getElementById('byokModel');"
                  "select.value = '__custom__'; select.dispatchEvent(new Event('change'));"
                  "const custom = document.getElementById('byokModelCustom');"
                  "custom.value = 'fake-rewrite'; custom.dispatchEvent(new Event('change'));", self.base)
        wait_until(lambda: self.read_config(config).get("cloud_mode") == "byok"
                   and self.read_config(config).get("cloud_byok_model") == "fake-rewrite", 120, "the model saved")

        # The restore starts once the translation server runs with the last saved settings.
        def server_has_the_model():
            log = self.home.log_text()
            last_start = log.rfind("cloud: mode=")
            return (last_start >= 0 and log.startswith("cloud: mode=byok", last_start)
                    and "model=fake-rewrite" in log[last_start:log.find("\n", last_start)]
                    and "listening on port" in log[last_start:])
        wait_until(server_has_the_model, 120, "the translation server runs with the chosen model")
        d.execute("window.__toastTexts = [];"
                  "new MutationObserver(() => {"
                  "  const bar = document.getElementById('toast-bar');"
                  "  const text = bar ? bar.textContent : '';"
                  "  if (text && window.__toastTexts[window.__toastTexts.length - 1] !== text) window.__toastTexts.push(text);"
                  "}).observe(document.body, {subtree: true, childList: true, characterData: true});"
                  "document.getElementById('tabRestoreBtn').click();"
                  "document.getElementById('restoreRunBtn').click();")
        kept = d.execute("return tf('restoreKeptBlocks', {n: 1});")
        toasts = d.wait_for("return !document.getElementById('restoreRunBtn').disabled"
                            " && window.__toastTexts.some((t) => t.includes(arguments[0])) && window.__toastTexts;",
                            180.0, kept)
        self.assertFalse([t for t in toasts if d.execute("return t('restoreDone');") in t], toasts)
        self.assertEqual(d.execute("return document.getElementById('restoreText').value;"), self.source)

    def open_own_key_pane(self):
        """The settings page's cloud pane in own-key mode, reached by clicks."""
        d = self.driver
        d.click("#settingsBtn")
        d.wait_for("return document.body.getAttribute('data-view') === 'settings';", 30)
        d.click('#settingsNav [data-pane="cloud"]')
        if not d.execute("return document.getElementById('cloudModeByok').checked;"):
            d.click('label[for="cloudModeByok"]')
        d.wait_for("return !document.getElementById('cloudByokFields').hidden;", 60)

    def test_e_a_key_typed_or_pasted_right_after_a_base_change_is_saved_whole(self):
        # Leaving the base field saves it; the key is typed or pasted while that save is
        # under way, and the save's answer must leave the key field alone.
        d = self.driver
        config = self.home.path / ".config/com.voxloom.app/config.json"
        typed = "sk-live-abcdefghijklmnop0123456789"
        pasted = "sk-paste-ZYXWVUTSRQPONMLK9876543210"
        # The pasted key reaches the clipboard by the keyboard, through the link field.
        d.click("#urlInput")
        d.press_keys(pasted + CTRL + "a" + CTRL + CTRL + "c" + CTRL + BACKSPACE)
        d.wait_for("return document.getElementById('urlInput').value === ''", 10)
        self.open_own_key_pane()
        port = int(self.base.rsplit(":", 1)[1].split("/")[0])
        cases = [("typed at 120 ms a key", typed, "http://localhost:%d/v1" % port, lambda: d.press_keys(typed, pause_ms=120)),
                 ("pasted", pasted, self.base, lambda: d.press_keys(CTRL + "v" + CTRL))]
        try:
            for name, key, base, enter_key in cases:
                with self.subTest(name):
                    # A connection test first: the save's answer empties its result line.
                    d.click("#cloudTestBtn")
                    d.wait_for("return /^[✓✗]/.test(document.getElementById('cloudTestResult').textContent);", 120)
                    d.click("#byokBase")
                    d.press_keys(CTRL + "a" + CTRL + base + TAB)
                    self.assertEqual(d.execute("return document.activeElement.id;"), "byokKey", name)
                    enter_key()
                    # The user leaves the key field only after the base's save has answered.
                    d.wait_for("return document.getElementById('cloudTestResult').textContent === '';", 120)
                    d.press_keys(TAB)
                    stored = wait_until(lambda: self.read_config(config).get("cloud_byok_base") == base and self.read_config(config),
                                        120, "%s: the base saved" % name)
                    # The save that carries the key answers by clearing the field (the key
                    # is never shown again); whatever the config holds then is what stays.
                    d.wait_for("return document.getElementById('byokKey').value === '' && document.activeElement.id !== 'byokKey';", 120)
                    stored = wait_until(lambda: self.read_config(config).get("cloud_byok_key") == key and self.read_config(config),
                                        60, "%s: the key saved whole (config holds %r)" % (name, self.read_config(config).get("cloud_byok_key")))
                    self.assertEqual(stored["cloud_byok_base"], base)
                    # The service is reached with the whole key.
                    d.click("#cloudTestBtn")
                    result = d.wait_for("const r = document.getElementById('cloudTestResult').textContent;"
                                        "return /^[✓✗]/.test(r) && r;", 120)
                    self.assertTrue(result.startswith("✓"), result)
                    sent = [r["headers"].get("Authorization") for r in self._fetch_requests() if r.get("headers", {}).get("Authorization")]
                    self.assertEqual(sent[-1], "Bearer " + key, name)
        finally:
            d.click("#backBtn")

    @staticmethod
    def read_config(path):
        try:
            return json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return {}


if __name__ == "__main__":
    unittest.main()
