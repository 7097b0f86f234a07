#include "app/support/logs_folder.h"

#include <system_error>

#include "app/support/housekeeping_text.h"
#include "common/detached_thread.h"
#include "common/files.h"
#include "common/process/process.h"
#include "common/text.h"

namespace voxloom::app {

Result<Json> open_logs_folder(const std::string& opener, std::chrono::milliseconds early_exit_window) {
    const fs::path folder = logs_dir();
    // Made as any folder is, walked from the top.
    if (auto made = files::hold_folder(folder, true); !made) return make_error("创建日志目录失败: " + made.error());
    std::error_code ec;
    ChildCommand command;
    command.program = opener;
    // An absolute path: the opener cannot take it for an option.
    command.args = {fs::absolute(folder, ec).string()};
    SpawnOptions options;
    options.stdout_mode = OutputMode::Null;
    options.stderr_mode = OutputMode::Null;
    const std::string shown = text::to_valid_utf8(folder.string());
    auto started = spawn_child(command, options);
    if (!started) return Json{{"ok", false}, {"error", "打开日志目录失败: " + started.error()}, {"path", shown}};
    auto child = std::move(started).value();
    // An opener that hands the folder on ends at once, and its exit code says whether that
    // worked. One that stays (it is the file manager itself) is taken as opened and reaped
    // later: the button answers without waiting for it.
    if (auto ended = child->wait_for(early_exit_window)) {
        if (!ended->success())
            return Json{{"ok", false}, {"error", "打开日志目录失败: " + opener + ": " + ended->describe()}, {"path", shown}};
    } else {
        start_detached_thread([child] { (void)child->wait(); });
    }
    return Json{{"ok", true}, {"path", shown}};
}

}  // namespace voxloom::app
