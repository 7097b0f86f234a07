#include "app/recognition/recognition_engine.h"

#include <exception>
#include <limits>

#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "common/logging.h"

namespace voxloom::app {

EngineStart start_engine() {
    try {
        return ensure_engine_running() ? EngineStart::running : EngineStart::failed;
    } catch (const std::exception& e) {
        log::error(log::kAppTarget, std::string("Engine start failed unexpectedly: ") + e.what());
    } catch (...) {
        log::error(log::kAppTarget, "Engine start failed unexpectedly");
    }
    return EngineStart::broken;
}

bool engine_answers_ping() { return reply_says_running(ping_engine()); }

bool reply_succeeded(const Json& reply) {
    return reply.is_object() && json::bool_member(reply, "success") == true;
}

std::optional<std::int64_t> usable_task_id(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const auto it = reply.find("task_id");
    if (it == reply.end()) return std::nullopt;
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<std::int64_t>();
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
        return static_cast<std::int64_t>(it->get<std::uint64_t>());
    return std::nullopt;
}

}  // namespace voxloom::app
