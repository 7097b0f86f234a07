#pragma once
// The program's two temporary work folders: measured, and emptied on request.
#include <array>
#include <filesystem>

#include "common/json.h"

namespace voxloom::app {

// "voxloom" (uploads, dropped files) and "voxloom_ocr" (OCR output) in the private
// temporary folder, in this order. Neither is created here.
std::array<std::filesystem::path, 2> temp_work_dirs();

// {ok: true, path: "A; B", bytes, files, human}
Json temp_usage(const std::array<std::filesystem::path, 2>& folders);
Json get_temp_usage();

// Removes the direct entries of both folders: {ok: true, freed_bytes, freed_human,
// removed, skipped}. Never follows a link (a link is removed as itself, a folder's
// content is walked without leaving it), and spares what running work still uses (an
// open upload, a running OCR job): those count as skipped.
Json clean_temp_files_in(const std::array<std::filesystem::path, 2>& folders);
Json clean_temp_files();

}  // namespace voxloom::app
