#include "app/recognition/poll_reply.h"

#include <algorithm>
#include <limits>

namespace voxloom::app {

PollResult poll_result_from_reply(const Json& reply) {
    PollResult result;
    if (!reply.is_object()) return result;
    if (const auto chunks = reply.find("chunks"); chunks != reply.end() && chunks->is_array())
        for (const Json& value : *chunks)
            if (auto chunk = poll_chunk_from_value(value)) result.chunks.push_back(std::move(*chunk));
    result.done = json::bool_member(reply, "done").value_or(false);
    if (!result.done) result.partial = json::string_member(reply, "partial").value_or("");
    result.error = json::string_member(reply, "error");
    result.error_code = json::string_member(reply, "error_code");
    if (const auto final_value = reply.find("final"); final_value != reply.end()) result.final_result = *final_value;
    return result;
}

std::int32_t transcription_progress(const Json& reply) {
    if (!reply.is_object()) return 0;
    const auto it = reply.find("progress");
    if (it == reply.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) return 0;
    // Held to the 32-bit range rather than wrapped: a huge value must not read as a small one.
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(it->get<std::int64_t>(), low, high));
}

OrderedJson poll_answer(const PollResult& result) { return result.to_json(); }

}  // namespace voxloom::app
