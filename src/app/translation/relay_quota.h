#pragma once
// The relay's free quota for this installation, asked by the engine's relay_quota.py.
#include <chrono>

#include "common/json.h"

namespace voxloom::app {

// How long the script may run before it is killed.
inline constexpr std::chrono::seconds kRelayQuotaDeadline{20};

// Runs relay_quota.py once with VOXLOOM_CLOUD_DEVICE_ID and VOXLOOM_CLOUD_BASE (chosen
// from the stored settings; never the key, which is taken out of the script's
// environment) and answers the first line of its standard output that is one JSON value,
// unchanged. Soft failures {ok:false, error}: "relay_quota.py missing", "启动失败: {}",
// "no result", and "timed out after 20 s" when it had to be killed before printing any.
Json get_relay_quota(std::chrono::milliseconds deadline = kRelayQuotaDeadline);

}  // namespace voxloom::app
