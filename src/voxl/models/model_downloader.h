#pragma once
// Asking the engine folder's model_downloader.py about models: "check" one model,
// "check-all", and "download" one model. The script prints one JSON object per line on
// standard output.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
    // How many of those are "outdated": a file the program ships, installed by an earlier
    // version ("refresh" replaces it from the engine folder).
    std::size_t outdated = 0;
};

// How a model that is not installed is described after its name: "N missing",
// "N outdated" or "N missing, M outdated".
std::string missing_files_text(const ModelCheck& check);

struct RefreshOutcome {
    // The script's errors for the key, joined by "; " (empty when it replaced what it had to).
    std::string errors;
    // Another download of the key's files holds its folder: nothing was replaced, and that
    // download replaces them itself.
    bool in_progress = false;
    // The catalog keys a file of which the models root holds, whole or not.
    std::vector<std::string> present_keys;
};

// The catalog keys whose models the models root in use holds, whole or not ("check-all"'s
// `present`), in catalog order; nothing when the script cannot tell.
std::vector<std::string> present_model_keys();

// "refresh" `key`: the files of `key` that an earlier version installed are replaced from
// the engine folder (no download). Errors as run_model_downloader.
voxloom::Result<RefreshOutcome> refresh_model(const std::string& key);

// How long a run may take: no limit, or this long (then the script and what it started
// are ended, and the run fails with kDownloaderTimedOut).
using DownloaderLimit = std::optional<std::chrono::milliseconds>;

inline constexpr std::string_view kDownloaderTimedOut = "model_downloader.py did not answer in time";

// Runs the script once with `args` (its exit status is not looked at) and gives the last
// line of its standard output that parses as a JSON object. Errors:
// "model_downloader.py not found at {path} — the installation looks incomplete",
// "failed to run model_downloader.py: {system error}",
// "model_downloader.py produced no JSON output.\nstdout: {}\nstderr: {}", kDownloaderTimedOut.
voxloom::Result<voxloom::Json> run_model_downloader(const std::vector<std::string>& args,
                                                    DownloaderLimit limit = std::nullopt);

// "check" `key`.
voxloom::Result<ModelCheck> check_model(const std::string& key, DownloaderLimit limit = std::nullopt);

struct DownloadOutcome {
    // The script's last "complete" line says `all_ok` (false without one).
    bool all_ok = false;
    // The script's reason when another download of the key held its folder, so that
    // nothing was installed.
    std::optional<std::string> in_progress;
    // The script's reasons for what it could not install (its error lines' messages).
    std::vector<std::string> errors;
};

// "download" `key`, echoing its stages and progress on standard error (whatever --quiet
// says) and closing them with one empty line (none when nothing was echoed). Error: "failed to start downloader: {system error}".
voxloom::Result<DownloadOutcome> download_model(const std::string& key);

// Why a download did not install everything: the reason of the download in progress,
// else `incomplete` ("KEY did not install completely") and the script's reasons after ": ".
std::string download_failure_text(const std::string& incomplete, const DownloadOutcome& outcome);

// What one line of the download's output shows on standard error (a line of its own), or
// nothing; a "complete" line sets `all_ok`, an error line adds its message to `errors` and,
// for a download in progress, sets `in_progress`.
std::optional<std::string> download_line_echo(const voxloom::Json& line, DownloadOutcome& outcome);

}  // namespace voxl
