/*
 * Builds the installation test behind `voxl doctor` and prints it. cmd_doctor first asks
 * check_model about every catalog key, so that the models root row knows which keys still need
 * files written into it. doctor_checks then builds six rows in a fixed order: three path tests, a
 * probe of the engine's Python run as a child process, the ffmpeg lookup and the models root test.
 * The rows are printed as JSON or as text lines. Text output adds the per-model listing and, for a
 * root the user cannot write that lacks models, the advice lines. Config is switched to
 * look-without-writing before the root is read, so the whole run changes nothing on disk.
 */
#include "voxl/models/doctor_command.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/json.h"
#include "common/process/child_runner.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/root_advice.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

// The error_code overload of fs::status does not throw: a path that cannot be stat'ed (no
// permission, bad name) reads as absent.
bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

// Paths are turned into valid UTF-8 so that odd bytes in a file name cannot spoil the text lines
// or the JSON dump.
std::string text_of(const fs::path& path) { return voxloom::text::to_valid_utf8(path.string()); }

// Pads by character count, not bytes, so labels with multi-byte characters still line up. For
// example, "plda" at width 22 gets 18 spaces, and text already at or past the width comes back
// unchanged.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t chars = voxloom::text::char_count(text);
    if (chars < width) out.append(width - chars, ' ');
    return out;
}

// Three shapes share one column layout: ERR followed by the downloader's error, OK followed by the
// description, or "--" followed by the description and the summary of missing or outdated files,
// as in "(2 missing)".
std::string model_line(const ModelCatalogEntry& entry, const voxloom::Result<ModelCheck>& check) {
    const std::string key(entry.key);
    if (!check) return "    ERR   " + padded(key, 22) + " " + check.error();
    if (check.value().installed) return "    OK    " + padded(key, 22) + " " + std::string(entry.description);
    return "    --    " + padded(key, 22) + " " + std::string(entry.description) + " (" +
           missing_files_text(check.value()) + ")";
}

// How long the Python probe may run before run_process ends it; the row then fails like any other
// failed run.
constexpr auto kPythonCheckDeadline = std::chrono::seconds(60);

// "a, b" from the strings of a JSON array; anything else gives "".
std::string joined_names(const voxloom::Json& names) {
    std::string out;
    if (!names.is_array()) return out;
    for (const voxloom::Json& name : names)
        if (name.is_string()) out += (out.empty() ? "" : ", ") + voxloom::text::to_valid_utf8(name.get<std::string>());
    return out;
}

}  // namespace

// Runs the engine's Python as "python -m voxloom_engine.python_check" and reads its JSON answer
// from standard output. The row's detail starts as the program path and the reasons are appended
// to it.
DoctorCheck engine_python_check(const fs::path& engine) {
    voxloom::ChildCommand command = voxloom::engine::build_python_command(engine);
    command.args = {"-m", "voxloom_engine.python_check"};
    DoctorCheck row{"engine python", false, voxloom::text::to_valid_utf8(command.program)};
    std::optional<voxloom::Json> answer;
    voxloom::RunOptions options;
    // Once an answer is held, later stdout lines are not parsed.
    options.on_stdout_line = [&answer](std::string_view line) {
        if (!answer) answer = voxloom::json::parse(line);
    };
    options.deadline = std::chrono::steady_clock::now() + kPythonCheckDeadline;
    auto run = voxloom::run_process(command, options);
    // A process that cannot be started leaves ok false, with the start error after the program
    // path.
    if (!run) {
        row.detail += ": cannot run: " + run.error();
        return row;
    }
    // The answer must be an object whose "missing" member is an array; anything else fails the row
    // whatever the exit status was.
    if (!answer || !answer->is_object() || !answer->contains("missing") || !(*answer)["missing"].is_array()) {
        row.detail += ": gave no answer to the module check";
        return row;
    }
    const std::string names = joined_names((*answer)["missing"]);
    // OK needs both an empty list of importable-module failures and a successful exit status.
    // Non-string entries in "missing" are skipped by joined_names, so they alone do not fail the
    // row.
    row.ok = names.empty() && run.value().status.success();
    if (!names.empty()) row.detail += ": cannot import " + names;
    // The export modules do not fail the row: the engine transcribes without them.
    if (const std::string export_names = joined_names(answer->value("missing_for_export", voxloom::Json::array()));
        !export_names.empty())
        row.detail += " (DOCX/PDF export only: cannot import " + export_names + ")";
    return row;
}

// An existing root that the user can write is OK with only its path as detail; the other cases
// append their reason to that path.
DoctorCheck models_root_check(const fs::path& root, const std::vector<std::string>& to_install) {
    DoctorCheck row{"models root", path_exists(root), text_of(root)};
    if (row.ok) {
        if (root_is_writable(root)) return row;
        // What the gate and models pull say of it: nothing can be installed or updated there.
        row.ok = to_install.empty();
        std::string keys;
        for (const std::string& key : to_install) keys += (keys.empty() ? "" : ", ") + key;
        row.detail += row.ok ? " (you cannot write it: every model is in place, but none can be installed or updated there)"
                             : " (you cannot write it, so " + keys + " cannot be installed there)";
        return row;
    }
    // A root not made yet is fine when the first model download can make it.
    std::error_code ec;
    // Climbs to the nearest existing ancestor. The loop stops at the filesystem root, whose
    // parent_path is itself, or at an empty path when the root is relative.
    fs::path ancestor = root.parent_path();
    while (!ancestor.empty() && !fs::exists(ancestor, ec) && ancestor != ancestor.parent_path())
        ancestor = ancestor.parent_path();
    // Creating the root needs write and search permission on that ancestor. An empty ancestor
    // fails is_directory, so the row fails.
    row.ok = fs::is_directory(ancestor, ec) && ::access(ancestor.c_str(), W_OK | X_OK) == 0;
    row.detail += row.ok ? " (not made yet: the first model download makes it)" : " (missing, and cannot be made)";
    return row;
}

DoctorCheck ffmpeg_check(const std::optional<fs::path>& ffmpeg) {
    if (!ffmpeg) return {"ffmpeg", false, "not found: every recording is read through it (Debian package ffmpeg)"};
    return {"ffmpeg", true, voxloom::text::to_valid_utf8(voxloom::engine::shown_path(*ffmpeg))};
}

std::vector<DoctorCheck> doctor_checks(const std::string& engine_folder, const std::string& models_root,
                                       const std::vector<std::string>& to_install) {
    const fs::path engine(engine_folder);
    // This order is the order of both the text and the JSON output. The Python row blocks until
    // the probe ends or hits its deadline.
    return {
        {"engine dir", path_exists(engine / "engine_server.py"), text_of(engine)},
        {"translation server", path_exists(engine / "translation_server.py"), text_of(engine / "translation_server.py")},
        {"model downloader", path_exists(engine / "model_downloader.py"), text_of(engine / "model_downloader.py")},
        engine_python_check(engine),
        ffmpeg_check(voxloom::find_ffmpeg()),
        models_root_check(fs::path(models_root), to_install),
    };
}

// OrderedJson keeps insertion order, which is why the members come out as check, detail, ok.
voxloom::OrderedJson doctor_checks_json(const std::vector<DoctorCheck>& rows) {
    voxloom::OrderedJson list = voxloom::OrderedJson::array();
    for (const DoctorCheck& row : rows) {
        voxloom::OrderedJson item;
        item["check"] = row.check;
        item["detail"] = row.detail;
        item["ok"] = row.ok;
        list.push_back(std::move(item));
    }
    return list;
}

std::string doctor_row_line(const DoctorCheck& row) {
    return std::string("  ") + (row.ok ? "OK  " : "FAIL") + " " + padded(row.check, 20) + " " + row.detail;
}

int cmd_doctor(const std::vector<std::string>&, const GlobalOptions& globals) {
    // The words after "doctor" are ignored, "--help" and "-h" among them: it only reads.
    // The checks change nothing: no models folder is made, no probe file written.
    voxloom::config::look_without_writing();
    const fs::path root_path = voxloom::config::models_root();
    const std::string root = text_of(root_path);
    std::vector<voxloom::Result<ModelCheck>> checks;
    std::vector<std::string> to_install;  // the models that need files written into the root
    // checks is filled in catalog order, one result per entry, and the listing below indexes it by
    // the catalog position. A key whose check failed counts neither as installed nor as needing an
    // install.
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) {
        checks.push_back(check_model(std::string(entry.key)));
        if (checks.back() && !checks.back().value().installed) to_install.emplace_back(entry.key);
    }
    const std::vector<DoctorCheck> rows =
        doctor_checks(text_of(voxloom::engine::named_engine_dir()), root, to_install);
    // JSON mode prints the six rows only, without the model listing, and exits with success even
    // when rows fail.
    if (globals.json) {
        print_stdout_exact(doctor_checks_json(rows).dump(2) + "\n");
        return kExitSuccess;
    }
    print_stdout("Voxloom doctor\n");
    bool all_ok = true;
    for (const DoctorCheck& row : rows) {
        print_stdout(doctor_row_line(row) + "\n");
        all_ok = all_ok && row.ok;
    }
    print_stdout("\n  installed models:\n");
    for (std::size_t i = 0; i < std::size(MODEL_CATALOG); ++i) print_stdout(model_line(MODEL_CATALOG[i], checks[i]) + "\n");
    // Advice is printed only for a root that exists, cannot be written and still lacks models. A
    // missing root is already reported by its own row.
    if (!to_install.empty() && path_exists(root_path) && !root_is_writable(root_path)) {
        // The roads the other commands give out of a models root the user cannot write.
        print_stdout("\n");
        for (const std::string& line : own_root_advice(root_path, "<dir>", road_keys(present_model_keys(), to_install)))
            print_stdout(line + "\n");
    }
    return all_ok ? kExitSuccess : kExitFailure;
}

}  // namespace voxl
