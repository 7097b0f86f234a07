#pragma once
// Opening the logs folder in the user's file manager.
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// Creates the logs folder when missing and hands it to `opener` (xdg-open: started with
// the folder as its one argument, without a shell, reaped when it ends, not waited for).
// {ok: true, path}; errors "创建日志目录失败: {}", "打开日志目录失败: {}".
Result<Json> open_logs_folder(const std::string& opener = "xdg-open");

}  // namespace voxloom::app
