"""model_downloader.py migrate: files of older folder layouts move into the current ones."""

import errno
import os
import unittest
from unittest import mock

from tests.engine.model_files_support import catalog, run_script, source_bytes, TempRootTest


class MigrateTest(TempRootTest):
    def place(self, relative, data):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def test_older_layouts_move_into_the_current_folders(self):
        wrong = b"not the catalogued bytes"
        layouts = [
            # key, file, where an older version kept it, content, verified after the move
            ("segmentation", "segmentation.json", "segmentation/segmentation.json", None, True),
            ("plda", "clustering.json", "models/plda/clustering.json", None, True),
            ("x_asr_zh_en", "en-us/feat.params", "x_asr_zh_en/en-us/feat.params", None, True),
            ("x_asr_zh_en", "en-us/noisedict", "x_asr_zh_en/en-us/noisedict", None, True),
            ("vad", "vad.json", "models/vad/vad.json", wrong, False),
        ]
        for key, name, old, content, _verified in layouts:
            self.place(old, source_bytes(key, name) if content is None else content)

        result = run_script(self.root, "migrate")
        self.assertEqual(result.code, 0, result)
        [report] = result.of_type("migrate_result")
        self.assertEqual(report["model_key"], "all")
        self.assertEqual(sorted(report["results"]), sorted(catalog.CATALOG))
        for key in {row[0] for row in layouts}:
            rows = [row for row in layouts if row[0] == key]
            with self.subTest(key=key):
                self.assertEqual(report["results"][key]["moved"], len(rows))
                self.assertEqual(report["results"][key]["verified"], sum(1 for row in rows if row[4]))
                self.assertEqual(report["results"][key]["errors"], [])
        for key, name, old, content, _verified in layouts:
            with self.subTest(file=old):
                self.assertFalse((self.root / old).exists())
                moved = self.model_folder(key) / name
                self.assertEqual(moved.read_bytes(), source_bytes(key, name) if content is None else content)
        self.assertEqual(len([s for s in result.of_type("stage") if s["stage"] == "migrate"]), len(layouts))
        self.assertEqual(sorted(p.name for p in self.root.iterdir()), ["asr", "plda", "pyannote-segmentation", "vad"])
        self.assertInstalled("segmentation")

    def test_across_file_systems_the_file_is_copied_then_removed(self):
        data = source_bytes("plda", "clustering.json")
        old = self.place("models/plda/clustering.json", data)
        real_rename = os.rename

        def rename_within_one_folder(src, dst, *, src_dir_fd=None, dst_dir_fd=None):
            if src_dir_fd != dst_dir_fd:
                raise OSError(errno.EXDEV, os.strerror(errno.EXDEV))
            return real_rename(src, dst, src_dir_fd=src_dir_fd, dst_dir_fd=dst_dir_fd)

        with mock.patch.object(os, "rename", rename_within_one_folder):
            result = self.run_main("migrate", "plda")
        self.assertEqual(result.code, 0, result)
        plda = result.last()["results"]["plda"]
        self.assertEqual((plda["moved"], plda["verified"], plda["errors"]), (1, 1, []))
        self.assertFalse(old.exists())
        self.assertEqual(sorted(p.name for p in self.root.iterdir()), ["plda"])
        self.assertEqual(sorted(p.name for p in self.model_folder("plda").iterdir()), ["clustering.json"])
        self.assertInstalled("plda")

    def test_nothing_to_do_succeeds(self):
        for args, keys in ((["migrate"], sorted(catalog.CATALOG)), (["migrate", "all"], sorted(catalog.CATALOG)),
                           (["migrate", "x_asr_zh_en"], ["x_asr_zh_en"])):
            with self.subTest(args=args):
                result = run_script(self.root, *args)
                self.assertEqual(result.code, 0, result)
                [report] = result.of_type("migrate_result")
                self.assertEqual(sorted(report["results"]), keys)
                self.assertTrue(all(r["moved"] == 0 and r["errors"] == [] for r in report["results"].values()))

    def test_a_sound_current_file_is_kept_and_a_failed_move_is_an_error(self):
        self.assertEqual(run_script(self.root, "download", "plda").code, 0)
        old_copy = self.place("models/plda/clustering.json", source_bytes("plda", "clustering.json"))
        self.place("pyannote-segmentation", b"a file where the folder belongs")
        self.place("segmentation/segmentation.json", source_bytes("segmentation", "segmentation.json"))

        result = run_script(self.root, "migrate")
        self.assertEqual(result.code, 1, result)
        results = result.of_type("migrate_result")[0]["results"]
        self.assertEqual((results["plda"]["moved"], results["plda"]["kept"]), (0, 1))
        self.assertTrue(old_copy.exists())
        self.assertEqual(len(results["segmentation"]["errors"]), 1)
        self.assertIn("segmentation.json", results["segmentation"]["errors"][0])
        self.assertTrue((self.root / "segmentation/segmentation.json").exists())


if __name__ == "__main__":
    unittest.main()
