#pragma once
// Opening the logs folder in the user's file manager.
#include <chrono>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// Creates the logs folder when missing and hands it to `opener` (xdg-open: started with
// the folder as its one argument, without a shell), waiting up to `wait_for_opener` for
// its exit code. {ok: true, path}; an opener that cannot start or fails gives
// {ok: false, error: "打开日志目录失败: {}", path}; error "创建日志目录失败: {}".
Result<Json> open_logs_folder(const std::string& opener = "xdg-open",
                              std::chrono::milliseconds wait_for_opener = std::chrono::seconds(10));

}  // namespace voxloom::app
