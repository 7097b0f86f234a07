"""Modules the engine scripts beside this folder import: protocol, audio, recognizer, diarizer, export, ocr and ocr_output.
They may use the standard library and Debian's Python modules, never the scripts themselves."""
