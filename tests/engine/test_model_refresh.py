"""model_downloader.py refresh: the parameter files that ship in the engine folder replace
the outdated ones an earlier version installed."""

import fcntl
import os
import subprocess
import unittest
from pathlib import Path

from tests.engine.model_files_support import catalog, EARLIER_CLUSTERING, FILE_KEYS, run_script, source_bytes, TempRootTest
from tests.support.shared_folder import shared_temporary_directory
from voxloom_engine.model_files import check, folder_writes
from voxloom_engine.model_files.download_lock import LOCK_FILE


NOBODY = 65534  # nobody, of the group nogroup (65534), in every Debian system's lists


class OutdatedParameterFileTest(TempRootTest):
    """The parameter files ship in the engine folder: an installed one of other bytes is
    an earlier version, which "refresh" replaces without a download."""

    SHIPPED_KEYS = sorted(key for key in FILE_KEYS if catalog.CATALOG[key].local_source == "model-data")

    def put(self, key, name, data):
        path = self.model_folder(key) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def test_check_names_earlier_versions_outdated_and_refresh_brings_them_up_to_date(self):
        earlier = EARLIER_CLUSTERING.read_bytes()
        self.assertNotEqual(earlier, source_bytes("plda", "clustering.json"))
        segmentation = bytearray(source_bytes("segmentation", "segmentation.json"))
        segmentation[-2] ^= 0x01   # same size, other bytes
        self.put("plda", "clustering.json", earlier)
        self.put("segmentation", "segmentation.json", bytes(segmentation))
        self.put("vad", "vad.json" + folder_writes.PARTIAL_SUFFIX, b"{")   # an install that stopped: not this command's
        # wespeaker and speaker are not installed: the user may have removed them.
        reply = run_script(self.root, "check", "plda").last()
        self.assertEqual(reply["files"]["clustering.json"]["status"], "outdated")
        self.assertEqual([reply[k] for k, _ in check.COUNT_KEYS], [0, 0, 0, 0, 1])
        self.assertIs(reply["all_exist"], False)
        summary = run_script(self.root, "check-all").last()["results"]
        self.assertEqual({k: summary[k]["outdated_count"] for k in self.SHIPPED_KEYS},
                         {"plda": 1, "segmentation": 1, "speaker": 0, "vad": 0, "wespeaker": 0})
        self.assertEqual((summary["vad"]["incomplete_count"], summary["wespeaker"]["missing_count"]), (1, 1))
        # What the root holds, whole or not: what a road to another root installs there.
        self.assertEqual([k for k in catalog.CATALOG if summary[k]["present"]], ["segmentation", "plda", "vad"])

        result = run_script(self.root, "refresh")
        self.assertEqual(result.code, 0, result)
        self.assertEqual([line["type"] for line in result.lines], ["refresh_result"], result)
        results = result.last()["results"]
        self.assertEqual(sorted(results), self.SHIPPED_KEYS)
        self.assertEqual(result.last()["present_keys"], ["segmentation", "plda", "vad"])
        self.assertEqual({k: (r["refreshed"], r["errors"]) for k, r in results.items()},
                         {"plda": (["clustering.json"], []), "segmentation": (["segmentation.json"], []),
                          "speaker": ([], []), "vad": ([], []), "wespeaker": ([], [])})
        self.assertInstalled("plda")
        self.assertInstalled("segmentation")
        statuses = {k: run_script(self.root, "check", k).last()["files"] for k in ("vad", "wespeaker")}
        self.assertEqual(statuses["vad"]["vad.json"]["status"], "incomplete")
        self.assertEqual(statuses["wespeaker"]["speaker_features.json"]["status"], "missing")
        self.assertFalse(self.model_folder("wespeaker").exists())

        again = run_script(self.root, "refresh", "plda")
        self.assertEqual((again.code, again.last()["results"]), (0, {"plda": {"refreshed": [], "errors": []}}))

    def test_a_download_in_progress_of_the_key_is_named(self):
        target = self.put("plda", "clustering.json", EARLIER_CLUSTERING.read_bytes())
        said = "another download of plda is in progress; try again when it ends"
        with open(self.model_folder("plda") / LOCK_FILE, "a+b") as held:
            fcntl.flock(held.fileno(), fcntl.LOCK_EX)
            refresh = run_script(self.root, "refresh", "plda")
            pull = run_script(self.root, "download", "plda")
        self.assertEqual((refresh.code, refresh.last()["results"]),
                         (1, {"plda": {"refreshed": [], "errors": [said], "in_progress": True}}), refresh)
        self.assertIn("could not refresh plda: " + said, refresh.stderr)
        self.assertEqual(pull.code, 1, pull)
        self.assertEqual(pull.of_type("error"), [{"type": "error", "message": said, "model_key": "plda",
                                                  "in_progress": True}])
        self.assertIs(pull.last()["all_ok"], False)
        self.assertEqual(target.read_bytes(), EARLIER_CLUSTERING.read_bytes())

    def test_a_folder_that_takes_no_new_file_is_reported_and_keeps_its_file(self):
        # Root writes into read-only folders: there the user nobody refreshes a models root
        # of their own, in a folder every user reaches.
        user = None
        if os.geteuid() == 0:
            user = NOBODY
            shared = shared_temporary_directory()
            self.addCleanup(shared.cleanup)
            self.root = Path(shared.name) / "models"
        earlier = EARLIER_CLUSTERING.read_bytes()
        target = self.put("plda", "clustering.json", earlier)
        partial = self.model_folder("plda") / ("clustering.json" + folder_writes.PARTIAL_SUFFIX)
        # Each blocker alone, taken away after its case.
        blockers = [("a folder where the new file is written", partial.mkdir, partial.rmdir),
                    ("a read-only folder", lambda: self.model_folder("plda").chmod(0o555),
                     lambda: self.model_folder("plda").chmod(0o755))]
        for what, block, unblock in blockers:
            with self.subTest(what):
                block()
                self.addCleanup(self.model_folder("plda").chmod, 0o755)
                if user is not None:
                    subprocess.run(["chown", "-R", "%d:%d" % (user, user), str(self.root.parent)], check=True)
                try:
                    result = run_script(self.root, "refresh", user=user)
                    self.assertEqual(result.code, 1, result)
                    [error] = result.last()["results"]["plda"]["errors"]
                    self.assertIn(str(self.model_folder("plda")), error)
                    self.assertIn("could not refresh plda", result.stderr)
                    self.assertEqual(target.read_bytes(), earlier)
                    self.assertEqual(run_script(self.root, "check", "plda", user=user).last()["outdated_count"], 1)
                finally:
                    unblock()


if __name__ == "__main__":
    unittest.main()
