#pragma once
// Small shared pieces of the housekeeping reports: the logs folder, size texts, UTC time
// texts, and bounded reads of files that are not ours to trust.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// logs in com.voxloom.app of the local data folder (the private temporary folder when
// there is none): where the program log is written.
fs::path logs_dir();

// The engine scripts' logs: logs_dir()/engine (the scripts follow the same rule, in
// engine/voxloom_engine/app_folders.py). Nothing is ever written into the engine folder.
fs::path engine_logs_dir();

// "1023 B", then two decimals: "1.00 KB", "1.50 MB", ... "TB" is the last unit.
std::string human_size(std::uint64_t bytes);

// "YYYY-MM-DD HH:MM:SSZ" in UTC for seconds since the epoch (negative counts as 0).
std::string format_timestamp(std::int64_t seconds);
// The same without blanks, hyphens, colons and the trailing Z: "YYYYMMDDHHMMSS".
std::string compact_timestamp(std::int64_t seconds);

// Seconds since the epoch now (0 before it).
std::int64_t now_seconds();

// The last `max_bytes` of a regular file (the whole file when smaller). Refused without
// reading: a link, a folder, a device or a pipe. When the file was cut, the text begins
// after the first line feed of what was read, so no line is shown half. The error text is
// the system's ("Is a directory (os error 21)").
Result<std::string> read_regular_tail(const fs::path& path, std::uint64_t max_bytes);

}  // namespace voxloom::app
