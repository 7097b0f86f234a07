#pragma once
// yt-dlp's version, and its update through the engine's upgrade_ytdlp.py: on demand from
// the page, and once in the background at every start.
#include <filesystem>
#include <string>

#include "common/result.h"

namespace voxloom::app {

// The trimmed output of `yt-dlp --version` from the engine folder.
Result<std::string> ytdlp_version();

// Runs upgrade_ytdlp.py --force with the engine's Python; its standard output, "\n" and
// its standard error on success.
Result<std::string> update_ytdlp();

// Thread body: runs upgrade_ytdlp.py once, ignoring the outcome.
void startup_ytdlp_update(const std::string& interpreter, const std::filesystem::path& script,
                          const std::filesystem::path& engine_folder);

// What the desktop program's start-up calls: startup_ytdlp_update on a thread of
// background_threads(), only when the engine folder holds upgrade_ytdlp.py.
void start_startup_ytdlp_update();

}  // namespace voxloom::app
