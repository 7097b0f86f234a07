#!/usr/bin/env python3
"""Model files of Voxloom: check, check-all, download and migrate.

Command line (the desktop program and voxl run it with the engine's Python):

    model_downloader.py check KEY          one JSON line: the state of every file of KEY
    model_downloader.py check-all          one JSON line: a summary per catalog key
    model_downloader.py download KEY       JSON lines while it works, "complete" last
    model_downloader.py migrate [KEY|all]  moves files of older folder layouts, "migrate_result" last
    model_downloader.py refresh [KEY|all]  replaces outdated parameter files from the engine folder,
                                           one "refresh_result" line
    model_downloader.py print-catalog      developer aid: catalog rows computed from the local sources

Standard output carries one compact JSON object per line (keys sorted, UTF-8);
standard error carries free text for people and logs (errors and notable events,
not the stage lines). Line types, by "type":
    check_result      all_exist, files {name: {status, size, expected_size, path, ...}}, dir,
                      missing_count, incomplete_count, tampered_count, unreadable_count,
                      outdated_count, total_bytes, model_key (and error for an unknown key)
    check_all_result  results {key: {all_exist, dir, missing_count, incomplete_count,
                      tampered_count, unreadable_count, outdated_count, present (a file of
                      the key is there, whole or not)}}, models_root
    stage             stage (download, file_start, resume, hashing, finalize, ready, migrate),
                      message, file, model_key
    progress          percent (of the whole model), current, total, speed_bps, file,
                      file_current, file_total, model_key
    done              file, size, source ("local" or "mirror"), model_key
    skip              message, model_key (path for ffmpeg): nothing to download
    error             message (file, model_key when known; in_progress true when another
                      download of the key holds its folder)
    complete          all_ok, model_key, failed (file names): always the last line of download
    migrate_result    results {key: {moved, verified, kept, errors}}, model_key, models_root
    refresh_result    results {key: {refreshed (file names), errors, and in_progress true when
                      another download of the key holds its folder}} for the keys the program
                      ships, model_key, models_root, present_keys (the catalogue keys a file
                      of which the root holds)
Exit codes: 0 the command
did its job (a check that finds files missing has still done its job), 1 it
failed (a download that did not complete, a file that could not be moved, an
internal error), 2 usage error or unknown model key.

Environment:
    VOXLOOM_MODELS_ROOT         the models root; the programs always set it. Without it the
                                root is "models" in the configuration folder.
    VOXLOOM_MODEL_MIRROR        base address of an HTTPS mirror; file NAME of KEY is fetched
                                from <mirror>/<KEY>/<NAME>. Plain http is accepted only for
                                127.0.0.1, ::1 and localhost (tests).
    VOXLOOM_MODEL_LOCAL_SOURCE  replaces every local source folder by one folder laid out
                                like the mirror (<folder>/<KEY>/<NAME>); tests point it at a
                                folder that does not exist to force the mirror.
    VOXLOOM_FFMPEG              an ffmpeg to report for the key "ffmpeg" (looked at first).

What the keys hold on Linux:
  * x_asr_zh_en: the English pocketsphinx model of the Debian package
    pocketsphinx-en-us (acoustic model in en-us/, the language model
    en-us.lm.bin and the dictionary cmudict-en-us.dict), laid out like the
    package's folder so the folder can be handed to the decoder as is
    (-hmm <dir>/en-us, -lm <dir>/en-us.lm.bin, -dict <dir>/cmudict-en-us.dict).
    Chinese speech is not recognised.
  * x_asr_zh_en_160ms: the low-latency key of the microphone. pocketsphinx has
    no separate low-latency model, so it holds the very same files in a folder
    of its own (it can be removed without touching the main model).
  * segmentation, wespeaker, plda: the parameter files of the engine's speaker
    labelling (voxloom_engine/diarizer.py), which is MFCC features plus
    clustering with hand-set values and no trained weights: speech and pauses,
    changes of voice and turns (segmentation); the MFCC features (wespeaker);
    grouping speech into speakers (plda). The labelling reads them from the
    models root (voxloom_engine/speaker_parameters.py) and refuses to run
    without them, so the speaker feature is installed exactly when these keys
    are. Shipped in the engine folder's model_data/<key>/ and installed like
    any model file.
  * speaker, vad: fallback keys of the catalogue. The labelling has no
    fallback: their files hold no parameters and nothing reads them.
  The files of these five keys ship with the program, so an installed one whose
  bytes differ from the engine folder's copy is "outdated" (an earlier version
  of the program installed it, typically), not damaged. "refresh" copies the
  engine folder's files over such files, and touches no other: a missing file
  stays missing (the user may have removed it), and nothing is downloaded.
  * ffmpeg: the system's ffmpeg. It is never downloaded: "check" reports it
    present when one is found (VOXLOOM_FFMPEG, <root>/bin/ffmpeg, ffmpeg in the
    engine folder, then PATH) and "download" answers complete when one is
    there, else tells the user to install the Debian package ffmpeg.

Folders: each key has one folder below the models root, inside the folder
names the programs move as a whole when the root changes (asr, speaker,
pyannote-segmentation, vad, wespeaker, plda, bin):
    asr/x_asr_zh_en, asr/x_asr_zh_en_160ms, pyannote-segmentation, wespeaker,
    plda, speaker, vad.
"migrate" brings files from two older layouts into these folders: a folder per
key directly under the root (<root>/<key>/) and a nested models folder
(<root>/models/<key>/).

Downloads: sources are tried in order, the local folder first (a file copy),
then the mirror. Bytes go into "<name>.partial", which resumes where it stopped
(an offset into the local file, an HTTP Range request to the mirror) and takes
the final name only after its size and SHA-256 match the catalog. A checksum
mismatch deletes the partial file; a full disk stops the download and keeps the
partial file for the next attempt. Only one download or refresh of a model's folder runs
at a time (its .download.lock); another one is told "another download of KEY is in
progress; try again when it ends".

Writes: the models root may be open to other users. Below it no link is followed, and a
file the script creates, resumes, locks, moves or removes must be a regular file of the
user running it: anything else is refused with "refusing PATH: ..." as an error
(voxloom_engine/model_files/folder_writes.py).

The jobs live in voxloom_engine/model_files/, one module each.
"""

import os
import sys

# The package beside this script, however the script was started.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from voxloom_engine.model_files.command_line import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
