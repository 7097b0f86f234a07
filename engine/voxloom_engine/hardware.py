"""The hardware profile the desktop program shows (its hardware line): written by the
speech engine at start as hw_cache.json in com.voxloom.app of the user's data folder.

Members of "profile": cpu_name, cpu_cores, ram_total_gb, gpu_name, gpu_vram_mb,
onnx_providers (the inference back ends: here the CPU decoder), has_dml and has_vulkan
(no GPU inference on this platform). Only the standard library; never raises.
"""

import json
import os
import tempfile

from voxloom_engine.app_folders import app_data_folder


def cpu_name(cpuinfo="/proc/cpuinfo"):
    try:
        with open(cpuinfo, encoding="utf-8", errors="replace") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() == "model name" and value.strip():
                    return value.strip()
    except OSError:
        pass
    return ""


def ram_total_gb(meminfo="/proc/meminfo"):
    try:
        with open(meminfo, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("MemTotal:"):
                    return round(int(line.split()[1]) / (1024 * 1024), 1)
    except (OSError, ValueError, IndexError):
        pass
    return 0.0


def usable_cores():
    """The cores this process may run on (a run pinned to some has fewer than the machine)."""
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def profile():
    return {"cpu_name": cpu_name(), "cpu_cores": os.cpu_count() or 0, "ram_total_gb": ram_total_gb(),
            "gpu_name": "", "gpu_vram_mb": 0, "onnx_providers": ["pocketsphinx-cpu"], "has_dml": False,
            "has_vulkan": False}


def cache_path(environ=os.environ):
    folder = app_data_folder(environ)
    return None if folder is None else folder / "hw_cache.json"


def write_cache(environ=os.environ):
    """Writes the profile through a temporary file and a rename; the path, or None."""
    path = cache_path(environ)
    if path is None:
        return None
    try:
        path.parent.mkdir(parents=True, exist_ok=True)
        fd, temporary = tempfile.mkstemp(prefix=".hw_cache.", dir=str(path.parent))
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump({"profile": profile()}, f, ensure_ascii=False, sort_keys=True)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
        return path
    except OSError:
        return None
