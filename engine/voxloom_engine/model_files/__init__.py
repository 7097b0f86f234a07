"""The model downloader's jobs, one module each, behind the script model_downloader.py:
command_line (arguments, exit codes, the one exception filter), check, download (with
sources, progress, file_install for one file and download_lock), migrate, refresh and
catalog_print; output (the JSON lines and free text), places (local sources, ffmpeg),
command_keys (keys and exit codes every command shares), and folder_writes, the one way
any of them changes a file in a models folder. They use the standard library and
voxloom_engine's model_catalog and folder_names."""
