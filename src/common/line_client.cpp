/*
 * Gives a reply-or-nothing interface on top of exchange_line. exchange writes the request
 * compactly. exchange_raw keeps the reply on success, or the partial bytes after a read failure.
 * parse_reply_line parses that text strictly. A "line_incomplete" reply is answered by one more
 * try on a fresh connection.
 */
#include "common/line_client.h"

#include "common/line_exchange.h"

namespace voxloom::line_client {

std::optional<Json> parse_reply_line(std::string line) {
    // Only one line feed is dropped; json::parse still allows white space around the value.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return json::parse(line);
}

std::optional<std::string> exchange_raw(std::uint16_t port, const std::string& line, const Timeouts& timeouts) {
    // Refused here because ExchangeLimits reads a zero read time-out as no limit at all. A
    // negative one is refused as well.
    if (timeouts.read.count() <= 0) return std::nullopt;
    ExchangeLimits limits;
    limits.connect_timeout = timeouts.connect;
    limits.read_timeout = timeouts.read;
    limits.write_timeout = timeouts.write;
    ExchangeOutcome outcome = exchange_line(port, line, limits);
    if (outcome.ok()) return std::move(outcome.reply);
    // A read that fails after some bytes came uses those bytes.
    if (outcome.stage == ExchangeStage::Read && !outcome.reply.empty()) return std::move(outcome.reply);
    return std::nullopt;
}

bool reply_says_line_incomplete(const Json& reply) {
    return reply.is_object() && json::string_member(reply, "error_code") == std::optional<std::string>("line_incomplete");
}

std::optional<Json> exchange(std::uint16_t port, const Json& request, const Timeouts& timeouts) {
    const std::string line = json::to_compact(request);
    const auto once = [&]() -> std::optional<Json> {
        auto reply_line = exchange_raw(port, line, timeouts);
        if (!reply_line) return std::nullopt;
        return parse_reply_line(std::move(*reply_line));
    };
    auto reply = once();
    // Only one retry. A second "line_incomplete" is returned as it is, and reply_says_busy reports
    // it.
    if (reply && reply_says_line_incomplete(*reply)) reply = once();  // nothing of it was done
    return reply;
}

bool reply_says_busy(const Json& reply) {
    return reply.is_object() && (json::string_member(reply, "error_code") == std::optional<std::string>("busy") ||
                                 reply_says_line_incomplete(reply));
}

}  // namespace voxloom::line_client
