"""Modules the engine scripts beside this folder import: protocol, audio, recognizer, diarizer, export, ocr, ocr_output and hardware.
They may use the standard library and Debian's Python modules, never the scripts themselves."""
