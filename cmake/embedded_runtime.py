"""Start script of the engine's own Python: runs engine_server.py of the engine folder.

The desktop program starts the embedded interpreter with this file in place of the
engine script, passing the same arguments.
"""
import os
import runpy
import sys

engine_folder = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
script = os.path.join(engine_folder, "engine_server.py")
sys.argv[0] = script
if engine_folder not in sys.path:
    sys.path.insert(0, engine_folder)
runpy.run_path(script, run_name="__main__")
