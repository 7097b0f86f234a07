/*
 * Sends one JSON request line to an engine on loopback, with the endpoint's token added, and turns
 * each failing stage of the exchange into an error text. A reply that passes a strict JSON check
 * becomes an EngineReply. engine_request wraps exchange_once and repeats it once when the reply
 * says the line arrived incomplete. The busy helpers share one ending, so is_engine_busy_error
 * recognises the text engine_busy_error builds for either engine kind.
 */
#include "voxl/engine/engine_request.h"

#include "common/line_client.h"
#include "common/line_exchange.h"
#include "common/text.h"

namespace voxl {
namespace {

namespace lc = voxloom::line_client;
using voxloom::Json;

// Shared by engine_busy_error and is_engine_busy_error, so changing it changes both the text
// written and the test, e.g. "speech engine is busy; try again later".
constexpr std::string_view kBusyEnding = " is busy; try again later";

}  // namespace

std::string engine_busy_error(EngineKind kind) { return std::string(engine_display_name(kind)) + std::string(kBusyEnding); }

// Matches by the ending only, so the test holds for either kind's display name.
bool is_engine_busy_error(std::string_view error) { return error.ends_with(kBusyEnding); }

namespace {

voxloom::Result<EngineReply> exchange_once(const EngineEndpoint& engine, const Json& request, const VoxlTimings& timings) {
    // The request is copied so the caller's Json never carries the token; a non-object request is
    // sent as it is, with no token.
    Json sent = request;
    if (sent.is_object()) sent["auth_token"] = engine.token;

    // Only reads and writes get limits here; the connect has none of its own.
    lc::ExchangeLimits limits;
    limits.read_timeout = timings.request_read_timeout_ms;
    limits.write_timeout = timings.request_write_timeout_ms;
    const lc::ExchangeOutcome outcome = lc::exchange_line(engine.port, voxloom::json::to_compact(sent), limits);

    const std::string name(engine_display_name(engine.kind));
    // Every stage other than Done returns an error, so only a whole reply goes on to parsing.
    switch (outcome.stage) {
        case lc::ExchangeStage::Done:
            break;
        case lc::ExchangeStage::Connect:
            return voxloom::make_error("cannot connect to the " + name + ": " + outcome.system_error);
        case lc::ExchangeStage::Write:
            return voxloom::make_error("write failed: " + outcome.system_error);
        case lc::ExchangeStage::Read:
            return voxloom::make_error("read failed: " + outcome.system_error);
        case lc::ExchangeStage::TooLong:
            // The shift gives whole MiB rounded down, e.g. a limit of 16777216 bytes would show as
            // 16.
            return voxloom::make_error("read failed: the reply is longer than " +
                                       std::to_string(lc::kMaxReplyBytes >> 20) + " MiB");
        case lc::ExchangeStage::ClosedEmpty:
            return voxloom::make_error(name +
                                       " closed the connection unexpectedly (it may have crashed — check engine/logs/)");
    }

    // Trimmed before the strict check, so surrounding whitespace never makes the reply count as
    // bad JSON.
    const std::string line(voxloom::text::trim(outcome.reply));
    // The strict check's own refusal text is reported; parse failing after it gives only the
    // generic message.
    if (auto refused = voxloom::json::strict_check(line))
        return voxloom::make_error("bad response from engine: " + refused->text);
    auto value = voxloom::json::parse(line);
    if (!value) return voxloom::make_error("bad response from engine: the reply is not JSON");
    EngineReply reply;
    // Only a literal JSON true marks streaming: a string "true", the number 1 or a non-object
    // reply does not.
    reply.streaming = value->is_object() && value->value("_streaming", Json()) == Json(true);
    reply.value = std::move(*value);
    return reply;
}

}  // namespace

voxloom::Result<EngineReply> engine_request(const EngineEndpoint& engine, const Json& request,
                                            const VoxlTimings& timings) {
    // A failed exchange is returned at once; only a successful reply is checked for the
    // incomplete-line signal.
    auto reply = exchange_once(engine, request, timings);
    // The engine did not get the line whole in time (this process was held off the
    // processor between its connect and its write, on a starved machine): nothing of the
    // request was done, so it goes once more, on a fresh connection.
    if (reply && lc::reply_says_line_incomplete(reply.value().value)) reply = exchange_once(engine, request, timings);
    return reply;
}

}  // namespace voxl
