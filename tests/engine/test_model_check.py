"""The check of installed model files as the callers run it: check and check-all, and the
catalogue against the local sources."""

import hashlib
import json
import os
import unittest
from pathlib import Path

from tests.engine.model_files_support import catalog, FILE_KEYS, run_script, source_bytes, TempRootTest
from voxloom_engine.model_files import folder_writes


class CatalogTest(unittest.TestCase):
    def test_catalog_matches_the_local_sources(self):
        for key in FILE_KEYS:
            for model_file in catalog.CATALOG[key].files:
                with self.subTest(key=key, file=model_file.name):
                    data = source_bytes(key, model_file.name)
                    self.assertEqual(len(data), model_file.size)
                    self.assertEqual(hashlib.sha256(data).hexdigest(), model_file.sha256)

    def test_parameter_files_name_their_key(self):
        for key in FILE_KEYS:
            model = catalog.CATALOG[key]
            if model.local_source != "model-data":
                continue
            with self.subTest(key=key):
                document = json.loads(source_bytes(key, model.files[0].name))
                self.assertEqual(document["model_key"], key)
                self.assertIsInstance(document["parameters"], dict)


class CheckTest(TempRootTest):
    def test_empty_root_reports_every_file_missing(self):
        for key in FILE_KEYS:
            with self.subTest(key=key):
                result = run_script(self.root, "check", key)
                self.assertEqual(result.code, 0, result)
                self.assertEqual(len(result.lines), 1, result)
                reply = result.last()
                names = [f.name for f in catalog.CATALOG[key].files]
                self.assertIs(reply["all_exist"], False)
                self.assertEqual(sorted(reply["files"]), sorted(names))
                self.assertEqual({e["status"] for e in reply["files"].values()}, {"missing"})
                self.assertEqual((reply["missing_count"], reply["incomplete_count"], reply["tampered_count"]),
                                 (len(names), 0, 0))
                self.assertEqual(reply["dir"], str(self.model_folder(key)))
                self.assertTrue(reply["dir"].startswith(str(self.root) + os.sep))

    def test_damaged_files_are_told_apart_and_download_repairs_them(self):
        installed = run_script(self.root, "download", "x_asr_zh_en")
        self.assertEqual(installed.code, 0, installed)
        folder = self.model_folder("x_asr_zh_en")

        def flip_first_byte(path):
            data = bytearray(path.read_bytes())
            data[0] ^= 0xFF
            path.write_bytes(bytes(data))

        def truncate(path):
            path.write_bytes(path.read_bytes()[:-1])

        def append(path):
            path.write_bytes(path.read_bytes() + b"x")

        def leave_only_partial(path):
            path.rename(str(path) + folder_writes.PARTIAL_SUFFIX)

        damage = [
            ("en-us/feat.params", flip_first_byte, "tampered"),
            ("en-us/noisedict", truncate, "incomplete"),
            ("en-us/transition_matrices", append, "tampered"),
            ("en-us/mdef", leave_only_partial, "incomplete"),
            ("en-us/means", Path.unlink, "missing"),
        ]
        for name, spoil, _status in damage:
            spoil(folder / name)

        reply = run_script(self.root, "check", "x_asr_zh_en").last()
        self.assertIs(reply["all_exist"], False)
        for name, _spoil, status in damage:
            with self.subTest(name=name):
                self.assertEqual(reply["files"][name]["status"], status)
        untouched = {f.name for f in catalog.CATALOG["x_asr_zh_en"].files} - {d[0] for d in damage}
        self.assertEqual({reply["files"][n]["status"] for n in untouched}, {"ok"})
        for count_key, status in (("missing_count", "missing"), ("incomplete_count", "incomplete"),
                                  ("tampered_count", "tampered")):
            self.assertEqual(reply[count_key], sum(1 for d in damage if d[2] == status), count_key)

        repaired = run_script(self.root, "download", "x_asr_zh_en")
        self.assertEqual(repaired.code, 0, repaired)
        self.assertEqual(sorted(line["file"] for line in repaired.of_type("done")), sorted(d[0] for d in damage))
        self.assertInstalled("x_asr_zh_en")


class CheckAllTest(TempRootTest):
    def test_summarises_every_key(self):
        self.assertEqual(run_script(self.root, "download", "plda").code, 0)
        result = run_script(self.root, "check-all")
        self.assertEqual(result.code, 0, result)
        self.assertEqual(len(result.lines), 1, result)
        results = result.last()["results"]
        self.assertEqual(sorted(results), sorted(catalog.CATALOG))
        for key in FILE_KEYS:
            with self.subTest(key=key):
                entry = results[key]
                self.assertEqual(entry["all_exist"], key == "plda")
                self.assertEqual(entry["missing_count"], 0 if key == "plda" else len(catalog.CATALOG[key].files))
                self.assertEqual(entry["dir"], catalog.model_dir(str(self.root), catalog.CATALOG[key]))


if __name__ == "__main__":
    unittest.main()
