#pragma once
// A short run of model_downloader.py ("check", or the start-up "migrate") waited for to
// its end with both output streams kept, outside the program's job.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/process/process.h"
#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

struct DownloaderOutput {
    ExitStatus status;
    // Every standard-output line in order (a CR before the LF removed, ill-formed UTF-8
    // replaced).
    std::vector<std::string> stdout_lines;
    // Standard error whole, each line with its LF.
    std::string stderr_text;
};

// Runs the script of `engine_dir` with `args` to its end. The error is the system's text
// of a failed start.
Result<DownloaderOutput> run_downloader_to_end(const fs::path& engine_dir, const fs::path& script,
                                               const std::vector<std::string>& args);

// The value of the first line that parse_json_line accepts; later lines are not read.
std::optional<Json> first_json_value(const std::vector<std::string>& lines);

}  // namespace voxloom::app
