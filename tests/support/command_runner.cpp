/*
 * Runs command bodies for tests, either one body called directly with no headers and an empty byte
 * body, or whole calls through a real dispatcher whose answer comes back on a callback. run()
 * blocks on a slot that this callback fills, turns the ordered reply into plain Json, and gives up
 * after kReplyLimit.
 */
#include "support/command_runner.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace voxloom::testkit {

namespace {

// How long a call may stay unanswered before the runner gives up on it.
constexpr auto kReplyLimit = std::chrono::seconds(60);

}  // namespace

// Keeps an error as it is and copies a value into unordered Json.
Result<Json> plain_reply(const Result<OrderedJson>& reply) {
    if (!reply) return make_error(reply.error());
    return Json(reply.value());
}

Result<Json> call_body(const app::CommandBodies& bodies, app::AppState& state, app::Host& host,
                       const std::string& name, Json args) {
    const app::BoundArgs bound(std::move(args));
    const std::map<std::string, std::string> headers;
    const std::string raw_body;
    // `call` refers to the locals above, which live until the body returns.
    app::CommandCall call{bound, state, host, headers, raw_body};
    return plain_reply(bodies.at(name)(call));
}

CommandRunner::CommandRunner(app::Host& host, app::CommandBodies bodies)
    : dispatcher_(state_, host, std::move(bodies)) {}

Result<Json> CommandRunner::call(const std::string& name, Json arguments) {
    return run({name, std::move(arguments), {}});
}

Result<Json> CommandRunner::call(const std::string& name, app::ByteBody body, app::CallHeaders headers) {
    return run({name, std::move(body), std::move(headers)});
}

Result<Json> CommandRunner::run(app::CommandRequest request) {
    // Shared with the responder, which may still answer after a call has given up.
    struct Slot {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result<Json>> reply;
    };
    // Both this frame and the callback hold the slot through a shared_ptr. A reply that arrives
    // after the time limit therefore writes into a live slot.
    auto slot = std::make_shared<Slot>();
    const std::string name = request.name;
    const auto handling = dispatcher_.dispatch(std::move(request), [slot](Result<OrderedJson> result) {
        std::lock_guard guard(slot->mutex);
        slot->reply.emplace(plain_reply(result));
        slot->answered.notify_all();
    });
    // A call the dispatcher does not handle is answered at once with the unknown-command message,
    // without waiting.
    if (handling == app::Handling::NotHandled) return make_error(app::unknown_command_message(name));
    std::unique_lock lock(slot->mutex);
    // The predicate covers spurious wakeups and a reply that was stored before the wait began.
    if (!slot->answered.wait_for(lock, kReplyLimit, [&] { return slot->reply.has_value(); }))
        return make_error("no reply");
    return std::move(*slot->reply);
}

}  // namespace voxloom::testkit
