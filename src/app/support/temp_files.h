#pragma once
// The program's temporary work folders: measured, and emptied on request.
#include <array>
#include <filesystem>

#include "common/json.h"

namespace voxloom::app {

// "voxloom" (uploads, dropped files), "voxloom_ocr" (OCR output) and
// "voxloom_online_audio" (audio-only link downloads, of which a failed one leaves what it
// fetched, and nothing else ever removes it) in the private temporary folder, in this
// order. None is created here.
using TempWorkDirs = std::array<std::filesystem::path, 3>;
TempWorkDirs temp_work_dirs();

// {ok: true, path: "A; B; C", bytes, files, human}
Json temp_usage(const TempWorkDirs& folders);
Json get_temp_usage();

// Removes the direct entries of every folder: {ok: true, freed_bytes, freed_human,
// removed, skipped}. Never follows a link (a link is removed as itself, a folder's
// content is walked without leaving it), and spares what running work still uses (an
// open upload, a running OCR job or link download): those count as skipped.
Json clean_temp_files_in(const TempWorkDirs& folders);
Json clean_temp_files();

}  // namespace voxloom::app
