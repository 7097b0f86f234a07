#include "app/engine/engine_client.h"

#include <atomic>
#include <charconv>
#include <chrono>

#include "common/env.h"
#include "common/line_client.h"
#include "common/line_exchange.h"
#include "common/random.h"

namespace voxloom::app {

namespace {
std::atomic<std::uint32_t> g_moved_port{0};  // 0: none
}  // namespace

void move_engine_port(std::uint16_t port) { g_moved_port.store(port); }

std::uint16_t engine_port() {
    if (const std::uint32_t moved = g_moved_port.load(); moved != 0) return static_cast<std::uint16_t>(moved);
    constexpr std::uint16_t kDefaultPort = 9876;
    auto value = env::get("VOXLOOM_ENGINE_PORT");
    if (!value) return kDefaultPort;
    std::string_view digits = *value;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return kDefaultPort;
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || end != digits.data() + digits.size() || port > 65535) return kDefaultPort;
    return static_cast<std::uint16_t>(port);
}

const std::string& auth_token() {
    // Made once, thread-safe, and never destroyed: a thread still telling the engine
    // something while the program ends may still need it.
    static const auto* token = new std::string(random_hex(32));
    return *token;
}

std::optional<Json> send_to_engine(const Json& request, int read_timeout_s) {
    Json message = request;
    if (message.is_object()) message["auth_token"] = auth_token();
    line_client::Timeouts timeouts;
    timeouts.read = std::chrono::seconds(read_timeout_s);
    return line_client::exchange(engine_port(), message, timeouts);
}

EngineAnswer ask_engine(const Json& request, int read_timeout_s) {
    Json message = request;
    if (message.is_object()) message["auth_token"] = auth_token();
    const std::string line = json::to_compact(message);
    const line_client::Timeouts timeouts;
    line_client::ExchangeLimits limits;
    limits.connect_timeout = timeouts.connect;
    limits.write_timeout = timeouts.write;
    limits.read_timeout = std::chrono::seconds(read_timeout_s);
    EngineAnswer answer;
    if (limits.read_timeout.count() <= 0) return answer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const line_client::ExchangeOutcome outcome = line_client::exchange_line(engine_port(), line, limits);
        if (outcome.stage == line_client::ExchangeStage::Connect) return EngineAnswer{};
        const bool some_bytes = outcome.ok() || (outcome.stage == line_client::ExchangeStage::Read && !outcome.reply.empty());
        answer = EngineAnswer{some_bytes ? line_client::parse_reply_line(outcome.reply) : std::nullopt, true};
        if (!answer.reply || !line_client::reply_says_line_incomplete(*answer.reply)) return answer;
        // Nothing of a line the engine did not get whole was done: it goes once more.
        answer.delivered = false;
    }
    return answer;
}

std::optional<Json> ping_engine() {
    line_client::Timeouts timeouts;
    timeouts.write = std::chrono::milliseconds(0);
    return line_client::exchange(engine_port(), Json{{"auth_token", auth_token()}, {"command", "ping"}}, timeouts);
}

bool reply_says_running(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object()) return false;
    if (line_client::reply_says_busy(*reply)) return true;
    auto it = reply->find("running");
    return it != reply->end() && it->is_boolean() && it->get<bool>();
}

std::optional<PollChunk> poll_chunk_from_value(const Json& value) {
    if (value.is_string()) return PollChunk{value.get<std::string>(), "final"};
    if (!value.is_object()) return std::nullopt;
    std::string text = json::string_member(value, "text").value_or("");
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
    out["final"] = final_result ? OrderedJson::parse(final_result->dump()) : OrderedJson(nullptr);
    out["partial"] = partial;
    return out;
}

}  // namespace voxloom::app
