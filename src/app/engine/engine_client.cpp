/*
 * Implements the client half of the engine wire. Every request passes through
 * `exchange_with_engine`, which adds the process token, sends one line on one connection, and
 * retries once when the engine reports it did not get the line whole. A refused connection clears
 * the shared `engine_ready()` flag. The public calls differ only in the read and write limits they
 * choose and in how much of the `EngineAnswer` they keep. `PollResult::to_json` shapes the poll
 * answer for the page.
 */
#include "app/engine/engine_client.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>

#include "app/engine/engine_process.h"
#include "common/env.h"
#include "common/line_client.h"
#include "common/line_exchange.h"
#include "common/logging.h"
#include "common/random.h"

namespace voxloom::app {

namespace {
// Stores a 16-bit port in a 32-bit atomic, where 0 means no moved port.
std::atomic<std::uint32_t> g_moved_port{0};  // 0: none
}  // namespace

void move_engine_port(std::uint16_t port) { g_moved_port.store(port); }

std::uint16_t engine_port() {
    if (const std::uint32_t moved = g_moved_port.load(); moved != 0) return static_cast<std::uint16_t>(moved);
    constexpr std::uint16_t kDefaultPort = 9876;
    auto value = env::get("VOXLOOM_ENGINE_PORT");
    if (!value) return kDefaultPort;
    std::string_view digits = *value;
    // Only one leading `+` is dropped, so `+8080` gives 8080 while `++8080` and `-1` fall back to
    // 9876.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return kDefaultPort;
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The whole text must parse and fit a port. `80a` stops early, `70000` exceeds 65535, and a
    // value beyond the unsigned range fails in `from_chars`; each gives 9876.
    if (ec != std::errc() || end != digits.data() + digits.size() || port > 65535) return kDefaultPort;
    return static_cast<std::uint16_t>(port);
}

const std::string& auth_token() {
    // Made once, thread-safe, and never destroyed: a thread still telling the engine
    // something while the program ends may still need it.
    static const auto* token = new std::string(random_hex(32));
    return *token;
}

namespace {

// The one exchange of every request to the engine (see engine_client.h). A line the engine
// said it did not get whole was not acted on: it goes once more.
EngineAnswer exchange_with_engine(const Json& request, const line_client::ExchangeLimits& limits) {
    Json message = request;
    // Only an object can carry the token, so any other JSON value is sent as it stands.
    if (message.is_object()) message["auth_token"] = auth_token();
    const std::string line = json::to_compact(message);
    EngineAnswer answer;
    // A zero or negative read limit returns the default answer, with no reply, not delivered and
    // not `no_engine`, without connecting.
    if (limits.read_timeout.count() <= 0) return answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const line_client::ExchangeOutcome outcome = line_client::exchange_line(engine_port(), line, limits);
        if (outcome.stage == line_client::ExchangeStage::Connect) {
            EngineAnswer none;
            // Only a refused connection means nothing listens. A timeout or other connect failure
            // leaves `no_engine` false.
            none.no_engine = outcome.connect_error == ECONNREFUSED;
            // `exchange` clears the flag and reports whether it was set, so the warning is logged
            // once per loss of a ready engine, not by every caller that finds it gone.
            if (none.no_engine && engine_ready().exchange(false))
                log::warn(log::kAppTarget, "[Voxloom] No engine listens on port " + std::to_string(engine_port()) +
                                               "; the next request that needs one starts it");
            return none;
        }
        // A reply is parsed from a full exchange or from bytes already read before a read failure.
        // Otherwise the answer has no reply but still counts as delivered.
        const bool some_bytes = outcome.ok() || (outcome.stage == line_client::ExchangeStage::Read && !outcome.reply.empty());
        answer = EngineAnswer{some_bytes ? line_client::parse_reply_line(outcome.reply) : std::nullopt, true};
        // Only an engine that said the line arrived incomplete causes a second attempt. If the
        // second attempt says so too, the loop ends with `delivered` false and that reply kept.
        if (!answer.reply || !line_client::reply_says_line_incomplete(*answer.reply)) return answer;
        answer.delivered = false;
    }
    return answer;
}

line_client::ExchangeLimits engine_limits(std::chrono::milliseconds read, std::chrono::milliseconds write) {
    const line_client::Timeouts defaults;
    line_client::ExchangeLimits limits;
    limits.connect_timeout = defaults.connect;
    limits.read_timeout = read;
    limits.write_timeout = write;
    return limits;
}

}  // namespace

std::optional<Json> send_to_engine(const Json& request, int read_timeout_s) {
    // Keeps only the reply, dropping whether the request was delivered.
    return ask_engine(request, read_timeout_s).reply;
}

EngineAnswer ask_engine(const Json& request, int read_timeout_s) {
    return exchange_with_engine(request, engine_limits(std::chrono::seconds(read_timeout_s), line_client::Timeouts{}.write));
}

std::optional<Json> ping_engine() {
    // A ping line is small: its write needs no limit of its own.
    return exchange_with_engine(Json{{"command", "ping"}},
                                engine_limits(line_client::Timeouts{}.read, std::chrono::milliseconds(0)))
        .reply;
}

bool reply_says_running(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object()) return false;
    // A busy engine is still a running one. Otherwise `running` must be the JSON boolean true, so
    // `\"true\"` or `1` does not count.
    if (line_client::reply_says_busy(*reply)) return true;
    auto it = reply->find("running");
    return it != reply->end() && it->is_boolean() && it->get<bool>();
}

std::optional<PollChunk> poll_chunk_from_value(const Json& value) {
    // A bare string is taken as final text.
    if (value.is_string()) return PollChunk{value.get<std::string>(), "final"};
    if (!value.is_object()) return std::nullopt;
    std::string text = json::string_member(value, "text").value_or("");
    // An object whose text is missing or empty yields no chunk, so it is skipped rather than shown
    // as a blank line.
    if (text.empty()) return std::nullopt;
    return PollChunk{std::move(text), json::string_member(value, "type").value_or("final")};
}

OrderedJson PollResult::to_json() const {
    OrderedJson out;
    OrderedJson list = OrderedJson::array();
    for (const auto& chunk : chunks) {
        OrderedJson item;
        item["text"] = chunk.text;
        item["type"] = chunk.type;
        list.push_back(std::move(item));
    }
    out["chunks"] = std::move(list);
    out["done"] = done;
    out["progress"] = progress ? OrderedJson(*progress) : OrderedJson(nullptr);
    out["error"] = error ? OrderedJson(*error) : OrderedJson(nullptr);
    out["error_code"] = error_code ? OrderedJson(*error_code) : OrderedJson(nullptr);
    // `final_result` is a `Json`, so it is converted to `OrderedJson` by serialising and parsing
    // it again.
    out["final"] = final_result ? OrderedJson::parse(final_result->dump()) : OrderedJson(nullptr);
    out["partial"] = partial;
    return out;
}

}  // namespace voxloom::app
