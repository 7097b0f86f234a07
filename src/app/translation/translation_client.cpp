/*
 * Holds the translation server's port in one process-wide atomic, seeded from the environment on
 * first use, and carries the ping and single requests over line_client. send_to_translation_server
 * resends a request once when a short reply says the line arrived incomplete. It then turns each
 * exchange stage into an error or into the raw reply, which loses its line feed, is made valid
 * UTF-8 and is read strictly. Every exchange uses translation_port() as it stands at the call, so
 * a port stored by a start applies to later requests.
 */
#include "app/translation/translation_client.h"

#include <atomic>
#include <charconv>

#include "app/engine/engine_client.h"
#include "common/env.h"
#include "common/line_client.h"
#include "common/line_exchange.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::uint16_t kDefaultPort = 9877;

// The variable counts only when its trimmed text is wholly one number from 1 to 65535: " 9900 "
// gives 9900, while "9900x" (digits do not reach the end), "0", "-1" or "70000" fall back to 9877.
std::uint16_t initial_port() {
    if (auto value = env::get_nonblank("VOXLOOM_TRANSLATION_PORT")) {
        const std::string_view digits = text::trim(*value);
        unsigned port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (ec == std::errc() && end == digits.data() + digits.size() && port > 0 && port <= 65535)
            return static_cast<std::uint16_t>(port);
    }
    return kDefaultPort;
}

// A function-local static is initialised once, on first use, even across threads; relaxed order is
// used because the port is read and written on its own, with no other data ordered against it.
std::atomic<std::uint16_t>& port_value() {
    static std::atomic<std::uint16_t> port{initial_port()};
    return port;
}

}  // namespace

std::uint16_t translation_port() { return port_value().load(std::memory_order_relaxed); }
void store_translation_port(std::uint16_t port) { port_value().store(port, std::memory_order_relaxed); }

bool ping_translation_server(std::uint16_t port, const std::string& token) {
    using std::chrono::milliseconds;
    const line_client::Timeouts limits{.connect = milliseconds(400), .read = milliseconds(1500),
                                       .write = milliseconds(1000)};
    // A failed exchange, a missing or non-boolean `success`, or `success` false all give false.
    const auto reply = line_client::exchange(port, Json{{"command", "ping"}, {"auth_token", token}}, limits);
    return reply && json::bool_member(*reply, "success") == true;
}

Result<TranslateResponse> send_to_translation_server(const std::string& request, const RequestLimits& limits) {
    line_client::ExchangeLimits exchange_limits;
    exchange_limits.read_timeout = limits.read;
    exchange_limits.write_timeout = limits.write;
    auto outcome = line_client::exchange_line(translation_port(), request, exchange_limits);
    // The server did not get the line whole in time: nothing of it was done, so it goes once
    // more on a fresh connection. (Only a short reply can say so; a translation is not
    // parsed twice.)
    if (outcome.ok() && outcome.reply.size() < 1024 && outcome.reply.find("line_incomplete") != std::string::npos)
        if (const auto first = json::parse(text::trim(outcome.reply));
            first && line_client::reply_says_line_incomplete(*first))
            outcome = line_client::exchange_line(translation_port(), request, exchange_limits);
    using Stage = line_client::ExchangeStage;
    std::string raw;
    // Connect and write failures are errors at once. A read failure is one only when nothing
    // arrived; otherwise the partial text is parsed. ClosedEmpty leaves raw empty, so the parse
    // reports the fault, and TooLong parses what was kept.
    switch (outcome.stage) {
        case Stage::Connect: return make_error("connect failed: " + outcome.system_error);
        case Stage::Write: return make_error("write: " + outcome.system_error);
        case Stage::Read:
            if (outcome.reply.empty()) return make_error("translation server no response (timeout)");
            raw = outcome.reply;  // what came before the failure is the reply
            break;
        case Stage::ClosedEmpty: break;
        case Stage::TooLong:
        case Stage::Done: raw = outcome.reply; break;
    }
    // Only one trailing line feed is removed; the reader allows white space around the object
    // anyway.
    if (raw.ends_with('\n')) raw.pop_back();
    raw = text::to_valid_utf8(raw);
    auto reply = read_translate_response(raw);
    // The raw reply goes into the error text so a log shows what the server actually sent.
    if (!reply) return make_error("parse: " + reply.error() + " | raw: " + raw);
    return reply;
}

}  // namespace voxloom::app
