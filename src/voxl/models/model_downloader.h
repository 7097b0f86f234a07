#pragma once
// Asking the engine folder's model_downloader.py about models: "check" one model,
// "check-all", and "download" one model. The script prints one JSON object per line on
// standard output.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace voxl {

struct ModelCheck {
    // The reply's `all_exist` (false when it is missing or not a boolean).
    bool installed = false;
    // "{file} ({status})" for each file whose status is not "ok" or "ok_no_expected_size",
    // in byte order of the file names.
    std::vector<std::string> missing;
};

// Runs the script once with `args` (its exit status is not looked at) and gives the last
// line of its standard output that parses as a JSON object. Errors:
// "model_downloader.py not found at {path} — the installation looks incomplete",
// "failed to run model_downloader.py: {system error}",
// "model_downloader.py produced no JSON output.\nstdout: {}\nstderr: {}".
voxloom::Result<voxloom::Json> run_model_downloader(const std::vector<std::string>& args);

// "check" `key`.
voxloom::Result<ModelCheck> check_model(const std::string& key);

// "download" `key`, echoing its stages and progress on standard error (whatever --quiet
// says) and closing with one empty line. True when the script's last "complete" line says
// `all_ok`; false without one. Error: "failed to start downloader: {system error}".
voxloom::Result<bool> download_model(const std::string& key);

// What one line of the download's output shows on standard error (a line of its own), or
// nothing; a "complete" line sets `all_ok`.
std::optional<std::string> download_line_echo(const voxloom::Json& line, bool& all_ok);

}  // namespace voxl
