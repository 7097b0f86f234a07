#include "voxl/serve/routes.h"

#include <algorithm>
#include <thread>

#include "common/json.h"
#include "voxl/engine/voxl_timings.h"
#include "voxl/console/console_output.h"
#include "voxl/models/model_catalog.h"
#include "voxl/serve/http_response.h"
#include "voxl/serve/model_status.h"
#include "voxl/serve/request_gate.h"
#include "voxl/serve/request_reader.h"
#include "voxl/serve/transcription_endpoint.h"

namespace voxl::serve {
namespace {

using voxloom::Json;

// After the response, what the client still sends is dropped for this long at most.
constexpr std::chrono::seconds kLinger{2};
constexpr std::size_t kLingerBytes = 8 * 1024 * 1024;

// A request's share of the body budget, grown as its body needs, given back when it ends.
class BodyShare {
public:
    explicit BodyShare(const ConnectionHooks& hooks) : hooks_(hooks) {}
    ~BodyShare() { release(); }
    BodyShare(const BodyShare&) = delete;
    BodyShare& operator=(const BodyShare&) = delete;
    // Gives the share back now (a body that will not be used).
    void release() {
        if (hooks_.release_body) hooks_.release_body();
    }
    // Holds at least `bytes`; false when the budget has no room for them.
    bool grow_to(std::uint64_t bytes) { return !hooks_.hold_body || hooks_.hold_body(bytes); }

private:
    const ConnectionHooks& hooks_;
};

void print_bad_request(const std::string& reason) {
    if (reason != "empty request") eprint_line("voxl serve: bad request: " + reason);
}

}  // namespace

std::string health_body(const ServeSettings& settings) {
    const Json body = {{"model", settings.default_model},
                       {"model_installed", model_is_installed(settings.default_model, settings)},
                       {"service", "voxl"},
                       {"status", "ok"}};
    return voxloom::json::to_compact(body);
}

std::string models_body(const ServeSettings& settings) {
    // One check of every model rather than one per model: a Python child each.
    const auto installed = installed_models(settings);
    Json data = Json::array();
    // Only the models a transcription can run with; the speaker labels' parameter files are none.
    for (const auto& entry : MODEL_CATALOG)
        if (entry.speech)
            data.push_back({{"description", entry.description},
                            {"id", entry.key},
                            {"installed", installed.at(std::string(entry.key))}});
    return voxloom::json::to_compact(Json{{"data", std::move(data)}, {"object", "list"}});
}

void serve_connection(voxloom::UniqueFd connection, const ServeSettings& settings, TranscriptionWorker& worker,
                      const ConnectionHooks& hooks) {
    const int fd = connection.get();
    // Ends the reading once, before the connection may close: whether the request still
    // stands (false once the connection has given up its place).
    bool reading = true;
    bool dropped = false;
    const auto finish_reading = [&] {
        if (reading) dropped = hooks.reading_over && hooks.reading_over();
        reading = false;
        return !dropped;
    };
    struct Finally {
        std::function<bool()> run;
        ~Finally() { (void)run(); }  // the connection closes after this, whatever the path
    } finally{finish_reading};
    const auto respond = [&](const std::string& response) {
        if (finish_reading()) write_to_socket(fd, response, kIoTimeout, settings.answer_stall_limit);
        if (hooks.lingering) hooks.lingering();
        close_gracefully(std::move(connection), kLinger, kLingerBytes, hooks.linger_over);
    };

    // The head may keep the server waiting request_head_timeout_ms in all; the time the
    // server takes between its reads is never the client's.
    const auto head_limit = voxl_timings().request_head_timeout_ms;
    SocketReader reader(fd, head_limit);
    reader.set_wait_budget(head_limit);
    // A wait is closed before the bytes that ended it are taken from the socket: while they
    // are read and counted, the connection is not waiting on its client.
    if (hooks.waiting)
        reader.on_wait(hooks.waiting, [&hooks] {
            if (hooks.progressed) hooks.progressed(0);
        });
    // Progress is the bytes of the head (capped at kMaxHeadBytes), then the body's data
    // alone: the framing of a chunked body (sizes, extensions, trailer) counts for nothing,
    // though its arrival ends a wait all the same.
    bool reading_head = true;
    const ByteSource source = [&](char* buffer, std::size_t capacity) {
        if (settings.read_pause.count() > 0) std::this_thread::sleep_for(settings.read_pause);
        auto got = reader(buffer, capacity);
        if (got && got.value() > 0 && hooks.progressed) hooks.progressed(reading_head ? got.value() : 0);
        return got;
    };
    auto received = read_request_head(source);
    reading_head = false;
    if (!received) {
        if (!finish_reading()) return;
        print_bad_request(received.error());
        if (head_error_is_malformed(received.error())) respond(api_error_response(400, received.error()));
        return;
    }
    const HttpRequestHead& head = received.value().head;
    const std::string path = request_path(head.target);
    // Only an upload reads on after its head; every other request is being answered now.
    const bool upload = path == "/v1/audio/transcriptions" && head.method == "POST";
    if (!upload && !finish_reading()) return;

    if (const auto reason = foreign_caller_reason(head)) return respond(api_error_response(403, *reason));
    if (path == "/health" && head.method == "GET")
        return respond(http_response(200, "application/json", health_body(settings)));
    if (settings.api_key && !bearer_key_matches(header_value(head.headers, "authorization"), *settings.api_key))
        return respond(api_error_response(401, "missing or invalid API key"));
    if (path == "/v1/models" && head.method == "GET")
        return respond(http_response(200, "application/json", models_body(settings)));
    if (path != "/v1/audio/transcriptions")
        return respond(api_error_response(404, "unknown endpoint: " + echoed_text(head.method) + " " + echoed_text(path)));
    if (head.method != "POST") return respond(api_error_response(405, "use POST for /v1/audio/transcriptions"));

    const BodyFraming framing = body_framing(head);
    const auto too_large = [&](const std::string& reason) {
        print_bad_request(reason);
        respond(api_error_response(413, reason));
    };
    if (framing.kind == BodyFraming::Kind::Length && framing.length > kMaxBodyBytes)
        return too_large("body too large: " + std::to_string(framing.length) + " bytes");
    // The body holds its share of the budget as its data arrives, whatever length it
    // declares: a booking never runs ahead of the bytes that back it.
    BodyShare share(hooks);
    const auto no_room = [&] { respond(busy_response("too many uploads at once; try again later")); };
    if (expects_continue(head)) write_to_socket(fd, kContinueResponse, kIoTimeout, settings.answer_stall_limit);
    std::string rest = std::move(received.value().rest);
    // The body may come at any pace while nobody needs its place or its share (the
    // connection table judges its rate then); only a body that sends nothing for
    // body_stall_limit ends here. The bytes read with the head have counted as progress
    // already.
    reader.set_per_read(settings.body_stall_limit);
    reader.set_wait_budget(std::nullopt);
    std::uint64_t counted = rest.size();
    const auto grown = [&](std::uint64_t size) {
        if (size > counted && hooks.progressed) hooks.progressed(size - counted);
        counted = std::max(counted, size);
        return share.grow_to(size);
    };
    ReceivedBody body = read_request_body(source, framing, std::move(rest), kMaxBodyBytes, grown);
    // A body that will not be used gives its memory back before anything else.
    if (body.error) share.release();
    if (!finish_reading()) return;
    if (body.too_large) return too_large(*body.error);
    if (body.refused) return no_room();
    if (body.malformed) {
        print_bad_request(*body.error);
        return respond(api_error_response(400, *body.error));
    }
    if (body.timed_out) {
        print_bad_request(*body.error);
        return respond(api_error_response(408, *body.error));
    }
    if (body.error) return print_bad_request(*body.error);
    HangUpCheck hung_up(fd, takes_interim_responses(head));
    respond(handle_transcription_request(head, body.body, settings, worker, [&hung_up] { return hung_up(); }));
}

}  // namespace voxl::serve
