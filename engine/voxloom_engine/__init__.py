"""Modules the engine scripts beside this folder import: protocol, audio, recognizer, diarizer with speaker_parameters, model_catalog (also the model downloader's), export, ocr, ocr_output, hardware, and for the translation server cloud_config, cloud_client, text_blocks, text_prompts and text_tasks.
They may use the standard library and Debian's Python modules, never the scripts themselves."""
