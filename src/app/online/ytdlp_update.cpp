/*
 * Reports the engine's yt-dlp version and updates it through the engine's updater script.
 * ytdlp_version and update_ytdlp run their child synchronously through capture and turn its output
 * and exit status into a Result. start_startup_ytdlp_update runs the updater once on a background
 * thread and only logs around it. Every child is spawned into the program's process job.
 */
#include "app/online/ytdlp_update.h"

#include <poll.h>
#include <cerrno>
#include <unistd.h>

#include "app/core/background_threads.h"
#include "app/online/ytdlp_command.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/process/process.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

// Raw bytes of both streams and the exit status; the text is made valid UTF-8 only after the child
// has ended.
struct Captured {
    std::string out;
    std::string err;
    ExitStatus status;
};

// Runs the command to its end with both output streams captured byte for byte. The child
// is in the program's job: it ends with the program, and so does the thread waiting for it.
Result<Captured> capture(const ChildCommand& command) {
    SpawnOptions options;
    options.job = &process_job();
    auto started = spawn_child(command, options);
    if (!started) return make_error(started.error());
    auto child = started.value();
    UniqueFd out_fd = child->take_stdout();
    UniqueFd err_fd = child->take_stderr();
    Captured captured;
    // Both pipes are drained together, so a child that fills one pipe while this thread waits on
    // the other cannot stall. poll skips an entry whose fd is -1, so a closed stream drops out
    // while the other is still read.
    pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
    std::string* sinks[2] = {&captured.out, &captured.err};
    int open = 2;
    while (open > 0) {
        // No timeout here: the loop ends only when both streams close or poll fails with something
        // other than EINTR.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[8192];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Waiting only after both pipes have closed means the child's final output is already
    // collected.
    captured.status = child->wait();
    // Converting after all reads means a multi-byte character split across two reads is not
    // mangled.
    captured.out = text::to_valid_utf8(captured.out);
    captured.err = text::to_valid_utf8(captured.err);
    return captured;
}

fs::path updater_script(const fs::path& engine_folder) { return engine_folder / "upgrade_ytdlp.py"; }

}  // namespace

Result<std::string> ytdlp_version() {
    const fs::path exe = engine_ytdlp(engine::engine_dir());
    std::error_code ec;
    if (!fs::is_regular_file(exe, ec)) return make_error("yt-dlp missing");
    ChildCommand command;
    command.program = exe.string();
    command.args = {"--version"};
    auto run = capture(command);
    if (!run) return make_error("cannot run yt-dlp: " + engine::with_shown_paths(run.error()));
    // On a non-zero exit the trimmed stderr becomes the error text; on success the trimmed stdout
    // is the version.
    if (!run.value().status.success()) return make_error(engine::with_shown_paths(text::trim(run.value().err)));
    return std::string(text::trim(run.value().out));
}

Result<std::string> update_ytdlp() {
    const fs::path engine_folder = engine::engine_dir();
    const fs::path script = updater_script(engine_folder);
    std::error_code ec;
    if (!fs::is_regular_file(script, ec)) return make_error("yt-dlp updater missing from this installation");
    ChildCommand command = engine::build_python_command(engine_folder, script);
    command.args.push_back("--force");
    auto run = capture(command);
    if (!run) return make_error("cannot run yt-dlp updater: " + engine::with_shown_paths(run.error()));
    const Captured& c = run.value();
    // Both streams are joined by a newline and shown either as the error detail or as the success
    // text.
    const std::string said = engine::with_shown_paths(c.out + "\n" + c.err);
    if (!c.status.success()) return make_error("yt-dlp update failed: " + said);
    return said;
}

void startup_ytdlp_update(const std::string& interpreter, const fs::path& script, const fs::path& engine_folder) {
    log::info(log::kAppTarget, "[Voxloom] Background thread: yt-dlp update check...");
    ChildCommand command;
    // The interpreter is given by the caller rather than built with build_python_command as
    // update_ytdlp does.
    command.program = interpreter;
    command.args = {script.string()};
    // The engine's interpreter is a venv: it must not get a PYTHONHOME.
    command.set_env("PYTHONDONTWRITEBYTECODE", "1");  // no __pycache__ in a release tree
    (void)capture(command);  // the outcome is not looked at
    log::info(log::kAppTarget, "[Voxloom] yt-dlp update check done");
}

void start_startup_ytdlp_update() {
    const fs::path engine_folder = engine::engine_dir();
    const fs::path script = updater_script(engine_folder);
    std::error_code ec;
    // A script missing from the installation skips the check silently; a symbolic link counts as
    // present even when its target does not resolve.
    if (!fs::exists(fs::symlink_status(script, ec))) return;
    const auto candidates = engine::python_candidates(engine_folder);
    // The first engine candidate is used, or python3 when the engine offers none.
    const std::string interpreter = candidates.empty() ? "python3" : candidates.front();
    // The values are copied into the task because it runs after this function has returned.
    background_threads().start(log::kAppTarget, "[Voxloom] yt-dlp update check", [interpreter, script, engine_folder] {
        startup_ytdlp_update(interpreter, script, engine_folder);
    });
}

}  // namespace voxloom::app
