#pragma once
// Opening the logs folder in the user's file manager.
#include <chrono>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// Creates the logs folder when missing and hands it to `opener` (xdg-open: started with
// the folder as its one argument, without a shell). The answer comes once the opener has
// started: an opener that ends within `early_exit_window` is judged by its exit code, one
// that is still running then (a file manager that stays) counts as opened and is reaped
// later. {ok: true, path}; an opener that cannot start or fails at once gives
// {ok: false, error: "打开日志目录失败: {}", path}; error "创建日志目录失败: {}".
Result<Json> open_logs_folder(const std::string& opener = "xdg-open",
                              std::chrono::milliseconds early_exit_window = std::chrono::seconds(1));

}  // namespace voxloom::app
