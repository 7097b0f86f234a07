#pragma once
// The cloud settings commands (get_cloud_settings, set_cloud_settings with the server's
// restart), the model list and connection test through the translation server, and the
// relay's free quota.
#include "app/core/command_api.h"

namespace voxloom::app {

// What list_cloud_models and test_cloud_connection answer when no server can be started.
inline constexpr const char* kCloudServerStartFailure = "翻译服务未能启动（请检查网络或查看日志）";

CommandBodies cloud_command_bodies();

}  // namespace voxloom::app
