#include "app/support/logs_folder.h"

#include <system_error>
#include <thread>

#include "app/support/housekeeping_text.h"
#include "common/os_error.h"
#include "common/process/process.h"
#include "common/text.h"

namespace voxloom::app {

Result<Json> open_logs_folder(const std::string& opener) {
    const fs::path folder = logs_dir();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return make_error("创建日志目录失败: " + os_error_text(ec));
    ChildCommand command;
    command.program = opener;
    // An absolute path: the opener cannot take it for an option.
    command.args = {fs::absolute(folder, ec).string()};
    SpawnOptions options;
    options.stdout_mode = OutputMode::Null;
    options.stderr_mode = OutputMode::Null;
    auto started = spawn_child(command, options);
    if (!started) return make_error("打开日志目录失败: " + started.error());
    std::thread([child = std::move(started).value()] { (void)child->wait(); }).detach();
    return Json{{"ok", true}, {"path", text::to_valid_utf8(folder.string())}};
}

}  // namespace voxloom::app
