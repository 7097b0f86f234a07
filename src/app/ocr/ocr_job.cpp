#include "app/ocr/ocr_job.h"

#include "app/core/temp_in_use.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>
#include <system_error>

#include "app/core/host.h"
#include "app/intake/listed_inputs.h"
#include "app/ocr/ocr_text.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/child_runner.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

using namespace voxloom::text;

namespace fs = std::filesystem;

constexpr const char* kScriptName = "ocr_engine.py";
constexpr const char* kDefaultRoot = "voxloom_ocr";

// The page and the engine do not share a working folder: relative paths are ours, so
// the engine gets them whole.
fs::path absolute_path(const std::string& path) {
    std::error_code ec;
    fs::path whole = fs::absolute(path, ec);
    return ec ? fs::path(path) : whole;
}

// A folder of this call's own under <temp>/voxloom_ocr, named by the seconds since the
// epoch; a second call in the same second gets "<seconds>-2" and so on, never a folder
// another call made.
Result<fs::path> make_default_folder() {
    auto temp = folders::private_temp();
    if (!temp) return make_error(temp.error());
    const fs::path root = temp.value() / kDefaultRoot;
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return make_error("cannot create " + root.string() + ": " + os_error_text(ec));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stem = std::to_string(seconds < 0 ? 0 : seconds);
    for (int n = 1;; ++n) {
        const fs::path folder = root / (n == 1 ? stem : stem + "-" + std::to_string(n));
        if (::mkdir(folder.c_str(), 0755) == 0) return folder;
        if (errno != EEXIST) return make_error("cannot create " + folder.string() + ": " + os_error_text(errno));
    }
}

Result<fs::path> prepare_output_folder(const std::optional<std::string>& out_dir) {
    if (!out_dir || is_blank(*out_dir)) return make_default_folder();
    // A folder the user names may lie where others may write: another user's link at its
    // name is refused (make_output_folder).
    return files::make_output_folder(absolute_path(*out_dir));
}

Json read_results(const OcrEngineOutcome& outcome, std::size_t path_count, const fs::path& out_dir) {
    Json files = Json::array();
    std::string text, display_text;
    std::size_t start = 0;
    const std::string& out = outcome.stdout_text;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line(trim(std::string_view(out).substr(start, end - start)));
        start = end + 1;
        if (line.empty() || !ascii_lower(line).ends_with(".md")) continue;
        files.push_back(line);
        auto content = files::read_all(line);
        if (!content || !is_valid_utf8(*content)) continue;
        const std::string body(trim(*content));
        if (body.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += body;
        const std::string shown = clean_ocr_markdown(body);
        if (shown.empty()) continue;
        if (!display_text.empty()) display_text += "\n\n";
        display_text += shown;
    }
    log::info(log::kOcrManagerTarget, "[ocr] " + std::to_string(path_count) + " image(s) -> " +
                                          std::to_string(files.size()) + " md file(s), out=" + out_dir.string());
    return Json{{"ok", true}, {"text", text}, {"display_text", display_text}, {"files", files},
                {"out_dir", out_dir.string()}};
}

}  // namespace

Result<OcrEngineOutcome> run_ocr_engine(const ChildCommand& command, Host& host) {
    OcrEngineOutcome outcome;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) { (outcome.stdout_text += line) += '\n'; };
    options.on_stderr_line = [&](std::string_view line) {
        if (auto progress = parse_ocr_progress(line)) {
            host.emit_event("ocr-progress", Json{{"done", progress->done}, {"total", progress->total},
                                                 {"pct", progress->pct}});
            return;
        }
        (outcome.stderr_text += engine::with_shown_paths(trim_end(line))) += '\n';
    };
    auto result = run_process(command, options);
    if (!result) {
        const std::string prefix = "failed to start " + command.program + ": ";
        const std::string& error = result.error();
        return make_error("无法启动 OCR 引擎：" + (error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error));
    }
    const ExitStatus& status = result.value().status;
    if (!status.exit_code && !status.signal) return make_error("等待 OCR 引擎退出失败：" + status.describe());
    // A signal ends the engine with no code of its own; it is judged as a failure like one.
    outcome.engine_exit = status.exit_code ? *status.exit_code : 128 + *status.signal;
    return outcome;
}

Result<Json> ocr_recognize(const std::vector<std::string>& paths, const std::optional<std::string>& out_dir,
                           Host& host) {
    if (paths.empty()) return make_error("没有选择图片或 PDF");
    const fs::path script = engine::engine_dir() / kScriptName;
    std::error_code ec;
    if (!fs::exists(script, ec))
        return make_error("OCR 引擎缺失：" + engine::shown_path(script) + " 不存在，安装似乎不完整");
    auto folder = prepare_output_folder(out_dir);
    if (!folder) return make_error(folder.error());

    ChildCommand command = engine::build_python_command(script.parent_path(), script);
    // A file a folder walk listed is read as the file listed: the engine gets its open file,
    // held here for the run, with the path that names it.
    std::vector<std::shared_ptr<const UniqueFd>> held_inputs;
    for (const std::string& path : paths) {
        auto input = readable_input(path);
        if (!input) return make_error(input.error());
        if (input.value().held) {
            held_inputs.push_back(input.value().held);
            command.args.insert(command.args.end(),
                                {"--input-through", input.value().path, absolute_path(path).string()});
            continue;
        }
        command.args.push_back("--input");
        command.args.push_back(absolute_path(path).string());
    }
    command.args.insert(command.args.end(), {"--output", folder.value().string(), "--quiet", "--output-held"});
    // The engine starts in the folder held open here and writes there, whatever is put at
    // its name meanwhile.
    auto held = files::hold_folder(folder.value());
    if (!held) return make_error(held.error());
    command.working_dir_fd = held.value().get();

    const TempPathHold in_use(folder.value());  // temp cleaning spares the run's output
    auto outcome = run_ocr_engine(command, host);
    if (!outcome) return make_error(outcome.error());
    if (outcome.value().engine_exit != 0) {
        const std::string error(trim(outcome.value().stderr_text));
        log::error(log::kOcrManagerTarget,
                   "[OCR] exit=" + std::to_string(outcome.value().engine_exit) + " stderr=" + error);
        return make_error(judge_ocr_failure(error));
    }
    return read_results(outcome.value(), paths.size(), folder.value());
}

}  // namespace voxloom::app
