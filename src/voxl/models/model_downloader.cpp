/*
 * Runs the engine folder's model_downloader.py through the engine's Python and turns its JSON
 * lines into results. run_model_downloader collects all output and keeps the last line that parses
 * as a JSON object. check_model, present_model_keys and refresh_model are built on it and each
 * picks its own members out of that one reply. download_model takes a different path: it feeds
 * each stdout line through the kDownloadLineTypes table, which echoes stages and progress to
 * standard error and records completion and errors in a DownloadOutcome. No exit status is
 * consulted; failures show only as absent or mistyped members.
 */
#include "voxl/models/model_downloader.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "common/engine_paths.h"
#include "common/process/child_runner.h"
#include "common/process/start_error.h"
#include "common/text.h"
#include "voxl/console/console_output.h"
#include "voxl/models/model_catalog.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;

constexpr const char* kScriptName = "model_downloader.py";

fs::path downloader_script() { return voxloom::engine::engine_dir() / kScriptName; }

// The caller's words are appended after what build_python_command placed, so they follow the
// script path on the command line.
voxloom::ChildCommand downloader_command(const std::vector<std::string>& args) {
    const fs::path engine = voxloom::engine::engine_dir();
    voxloom::ChildCommand command = voxloom::engine::build_python_command(engine, engine / kScriptName);
    command.args.insert(command.args.end(), args.begin(), args.end());
    return command;
}

// A line that, trimmed, begins with "{" and parses as JSON.
std::optional<Json> json_object_line(std::string_view line) {
    // Trimming lets indented objects through. Lines not starting with "{" (plain text, arrays) are
    // dropped without being parsed.
    const std::string_view trimmed = voxloom::text::trim(line);
    if (!trimmed.starts_with("{")) return std::nullopt;
    return voxloom::json::parse(trimmed);
}

// Lines are joined with newlines and then trimmed as a whole, so leading or trailing blank output
// does not pad the error text.
std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return std::string(voxloom::text::trim(text));
}

// The download's progress value: `percent` when the object has it, else `progress`; only
// a number counts.
std::optional<double> progress_percent(const Json& line) {
    // "percent" wins whenever it is present, even when it is not a number; "progress" is then not
    // consulted. For example, {"percent":"x","progress":40} gives nothing.
    const auto it = line.contains("percent") ? line.find("percent") : line.find("progress");
    if (it == line.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::string whole_percent(double value) {
    // "%.0f" rounds to the nearest whole number, ties to even, and cannot overflow.
    char buffer[400];
    // For example, 99.6 becomes "100" and 42.4 becomes "42".
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

using EchoRule = std::optional<std::string> (*)(const Json& line, DownloadOutcome& outcome);

// A stage line without a string message shows nothing.
std::optional<std::string> echo_stage(const Json& line, DownloadOutcome&) {
    if (const auto message = voxloom::json::string_member(line, "message")) return "  " + *message;
    return std::nullopt;
}

std::optional<std::string> echo_progress(const Json& line, DownloadOutcome&) {
    const auto percent = progress_percent(line);
    if (!percent) return std::nullopt;
    const std::string file = voxloom::json::string_member(line, "file").value_or("");
    // The leading carriage return lets each progress line overwrite the one before on a terminal.
    // The trailing spaces cover leftover characters of a longer earlier line. Without a file name
    // the text starts with a space.
    return "\r  " + file + " " + whole_percent(*percent) + "%   ";
}

std::optional<std::string> echo_skip(const Json&, DownloadOutcome&) { return "  already installed, nothing to do"; }

// Each complete line overwrites all_ok, so the last one decides; a missing or non-boolean member
// reads as false.
std::optional<std::string> note_complete(const Json& line, DownloadOutcome& outcome) {
    outcome.all_ok = voxloom::json::bool_member(line, "all_ok").value_or(false);
    return std::nullopt;
}

// The caller tells the user why nothing or not all was installed.
std::optional<std::string> note_error(const Json& line, DownloadOutcome& outcome) {
    auto message = voxloom::json::string_member(line, "message");
    if (!message) return std::nullopt;
    // Repeated messages are kept once, in the order first seen.
    if (std::find(outcome.errors.begin(), outcome.errors.end(), *message) == outcome.errors.end())
        outcome.errors.push_back(*message);
    // The latest in-progress message replaces any earlier one.
    if (voxloom::json::bool_member(line, "in_progress").value_or(false)) outcome.in_progress = std::move(message);
    return std::nullopt;
}

struct DownloadLineType {
    std::string_view type;
    EchoRule rule;
};

// Lines of any other type are not shown; the script's errors are kept for the caller.
constexpr DownloadLineType kDownloadLineTypes[] = {
    {"stage", echo_stage},
    {"progress", echo_progress},
    {"file", echo_progress},
    {"skip", echo_skip},
    {"complete", note_complete},
    {"error", note_error},
};

}  // namespace

voxloom::Result<Json> run_model_downloader(const std::vector<std::string>& args, DownloaderLimit limit) {
    const fs::path script = downloader_script();
    std::error_code ec;
    // An error while testing for the script counts as not found.
    if (!fs::exists(script, ec) || ec)
        return voxloom::make_error(std::string(kScriptName) + " not found at " + voxloom::engine::shown_path(script) +
                                   " — the installation looks incomplete");

    const voxloom::ChildCommand command = downloader_command(args);
    std::vector<std::string> out_lines;
    std::vector<std::string> err_lines;
    std::optional<Json> last;
    voxloom::RunOptions options;
    // Every line is kept for the error text. Each later object line replaces the held one, so the
    // last object wins.
    options.on_stdout_line = [&](std::string_view line) {
        out_lines.emplace_back(line);
        if (auto value = json_object_line(line)) last = std::move(value);
    };
    // Standard error is collected only to be quoted when no JSON came.
    options.on_stderr_line = [&](std::string_view line) { err_lines.emplace_back(line); };
    // Without a limit no deadline is set and the run may last as long as the script does.
    if (limit) options.deadline = std::chrono::steady_clock::now() + *limit;
    const auto run = voxloom::run_process(command, options);
    if (!run)
        return voxloom::make_error("failed to run model_downloader.py: " +
                                   voxloom::start_error_cause(run.error(), command.program));
    // A timeout discards any JSON already seen.
    if (run.value().timed_out) return voxloom::make_error(std::string(kDownloaderTimedOut));

    if (!last)
        return voxloom::make_error(voxloom::engine::with_shown_paths(
            "model_downloader.py produced no JSON output.\nstdout: " + joined_lines(out_lines) +
            "\nstderr: " + joined_lines(err_lines)));
    return std::move(*last);
}

voxloom::Result<ModelCheck> check_model(const std::string& key, DownloaderLimit limit) {
    auto reply = run_model_downloader({"check", key}, limit);
    if (!reply) return voxloom::make_error(reply.error());
    const Json& value = reply.value();

    ModelCheck check;
    check.installed = voxloom::json::bool_member(value, "all_exist").value_or(false);
    const auto files = value.find("files");
    if (files != value.end() && files->is_object()) {
        // Members come in byte order of their names: the JSON object keeps its keys sorted.
        for (const auto& [name, entry] : files->items()) {
            const std::string status = voxloom::json::string_member(entry, "status").value_or("");
            if (status != "ok" && status != "ok_no_expected_size") check.missing.push_back(name + " (" + status + ")");
            if (status == "outdated") ++check.outdated;
        }
    }
    return check;
}

std::string missing_files_text(const ModelCheck& check) {
    // Every outdated file is also in missing, so the subtraction stays in range. For example, 3
    // entries with 1 outdated read "2 missing, 1 outdated".
    const std::size_t others = check.missing.size() - check.outdated;
    if (check.outdated == 0) return std::to_string(others) + " missing";
    if (others == 0) return std::to_string(check.outdated) + " outdated";
    return std::to_string(others) + " missing, " + std::to_string(check.outdated) + " outdated";
}

// Runs without a limit. Any failure or malformed reply gives an empty list, which looks the same
// as a root holding nothing.
std::vector<std::string> present_model_keys() {
    std::vector<std::string> keys;
    const auto reply = run_model_downloader({"check-all"});
    if (!reply) return keys;
    const auto results = reply.value().find("results");
    if (results == reply.value().end() || !results->is_object()) return keys;
    // Walks the catalog rather than the reply, so keys come in catalog order and keys outside the
    // catalog are dropped.
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) {
        const auto item = results->find(std::string(entry.key));
        if (item != results->end() && voxloom::json::bool_member(*item, "present").value_or(false))
            keys.emplace_back(entry.key);
    }
    return keys;
}

voxloom::Result<RefreshOutcome> refresh_model(const std::string& key) {
    auto reply = run_model_downloader({"refresh", key});
    if (!reply) return voxloom::make_error(reply.error());
    const Json& value = reply.value();
    // A missing "type" also fails this comparison. The reply's message becomes the error, or fixed
    // text when there is none.
    if (voxloom::json::string_member(value, "type") != "refresh_result")
        return voxloom::make_error(voxloom::json::string_member(value, "message").value_or("refresh gave no result"));
    RefreshOutcome outcome;
    if (const auto present = value.find("present_keys"); present != value.end() && present->is_array())
        for (const Json& item : *present)
            if (item.is_string()) outcome.present_keys.push_back(item.get<std::string>());
    // present_keys are read before the key's entry, so a reply without an entry for the key still
    // returns them, with no errors and in_progress false.
    const Json* results = value.contains("results") ? &value["results"] : nullptr;
    if (!results || !results->is_object() || !results->contains(key) || !(*results)[key].is_object()) return outcome;
    const Json& entry = (*results)[key];
    outcome.in_progress = voxloom::json::bool_member(entry, "in_progress").value_or(false);
    // Non-string errors are skipped and the rest are joined with "; ".
    for (const Json& error : entry.value("errors", Json::array()))
        if (error.is_string()) outcome.errors += (outcome.errors.empty() ? "" : "; ") + error.get<std::string>();
    return outcome;
}

// The first table row whose type matches handles the line. A missing or unknown type shows nothing
// and leaves the outcome untouched.
std::optional<std::string> download_line_echo(const Json& line, DownloadOutcome& outcome) {
    const auto type = voxloom::json::string_member(line, "type");
    if (!type) return std::nullopt;
    for (const DownloadLineType& row : kDownloadLineTypes)
        if (row.type == *type) return row.rule(line, outcome);
    return std::nullopt;
}

std::string download_failure_text(const std::string& incomplete, const DownloadOutcome& outcome) {
    // The in-progress reason stands alone, replacing both `incomplete` and the error list.
    if (outcome.in_progress) return *outcome.in_progress;
    std::string text = incomplete;
    // For example, errors ["net down", "bad hash"] give "KEY did not install completely: net down;
    // bad hash".
    for (std::size_t i = 0; i < outcome.errors.size(); ++i) text += (i == 0 ? ": " : "; ") + outcome.errors[i];
    return text;
}

voxloom::Result<DownloadOutcome> download_model(const std::string& key) {
    // No deadline is set, so a download runs until the script ends.
    const voxloom::ChildCommand command = downloader_command({"download", key});
    DownloadOutcome outcome;
    bool echoed = false;
    voxloom::RunOptions options;
    // Standard error has no handler: it goes to /dev/null, so the script can never block on it.
    options.on_stdout_line = [&](std::string_view text) {
        const auto line = json_object_line(text);
        if (!line) return;
        if (const auto echo = download_line_echo(*line, outcome)) {
            eprint_line(*echo);
            echoed = true;
        }
    };
    const auto run = voxloom::run_process(command, options);
    // Only a start failure is an error. The exit status is not read, and the outcome rests on the
    // lines alone.
    if (!run)
        return voxloom::make_error("failed to start downloader: " +
                                   voxloom::start_error_cause(run.error(), command.program));
    if (echoed) eprint_line("");  // sets the download's lines apart from what follows
    return outcome;
}

}  // namespace voxl
