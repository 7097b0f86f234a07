/*
 * Runs model_downloader.py with the given arguments and waits for it to finish. Each
 * standard-output line is kept in order, and standard error is kept as one text with its paths
 * rewritten for display. The options set no job. first_json_value then finds the first parsable
 * JSON line in the kept output.
 */
#include "app/models/downloader_run.h"

#include "app/engine/json_line.h"
#include "common/engine_paths.h"
#include "common/process/child_runner.h"

namespace voxloom::app {

Result<DownloaderOutput> run_downloader_to_end(const fs::path& engine_dir, const fs::path& script,
                                               const std::vector<std::string>& args) {
    ChildCommand command = engine::build_python_command(engine_dir, script);
    command.args.insert(command.args.end(), args.begin(), args.end());

    DownloaderOutput output;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) { output.stdout_lines.emplace_back(line); };
    options.on_stderr_line = [&](std::string_view line) {
        // Each line is rewritten, and then the LF that line splitting removed is added back, so
        // stderr "a", "b" is stored as "a\nb\n".
        output.stderr_text.append(engine::with_shown_paths(line));
        output.stderr_text += '\n';
    };
    Result<RunResult> ran = run_process(command, options);
    // A failed start has no status, so only its error text is returned.
    if (!ran) return make_error(engine::with_shown_paths(ran.error()));
    output.status = ran.value().status;
    return output;
}

std::optional<Json> first_json_value(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (auto value = parse_json_line(line)) return value;
    return std::nullopt;
}

}  // namespace voxloom::app
