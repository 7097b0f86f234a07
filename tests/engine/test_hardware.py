"""The hardware profile the engine caches for the desktop program's hardware line."""

import json
import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "engine"))

from voxloom_engine import hardware  # noqa: E402


class HardwareCacheTest(unittest.TestCase):
    def test_the_cache_holds_the_members_the_program_reads(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = hardware.write_cache({"XDG_DATA_HOME": tmp, "HOME": "/nonexistent"})
            self.assertEqual(path, Path(tmp) / "com.voxloom.app" / "hw_cache.json")
            profile = json.loads(path.read_text())["profile"]
            self.assertEqual(profile["cpu_cores"], os.cpu_count())
            self.assertGreater(profile["ram_total_gb"], 0)
            self.assertEqual((profile["has_dml"], profile["has_vulkan"], profile["gpu_name"]), (False, False, ""))
            self.assertEqual(sorted(profile), ["cpu_cores", "cpu_name", "gpu_name", "gpu_vram_mb", "has_dml",
                                               "has_vulkan", "onnx_providers", "ram_total_gb"])
            self.assertEqual([p.name for p in path.parent.iterdir()], ["hw_cache.json"])

    def test_places(self):
        cases = [({"XDG_DATA_HOME": "/d", "HOME": "/h"}, Path("/d/com.voxloom.app/hw_cache.json")),
                 ({"XDG_DATA_HOME": "rel", "HOME": "/h"}, Path("/h/.local/share/com.voxloom.app/hw_cache.json")),
                 ({}, None)]
        for environ, want in cases:
            with self.subTest(environ=environ):
                self.assertEqual(hardware.cache_path(environ), want)
        self.assertEqual(hardware.cpu_name("/nonexistent"), "")
        self.assertEqual(hardware.ram_total_gb("/nonexistent"), 0.0)


if __name__ == "__main__":
    unittest.main()
