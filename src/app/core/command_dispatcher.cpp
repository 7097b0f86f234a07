/*
 * Routes the page's named calls. dispatch() accepts only names that have both a table row and a
 * non-empty body. It posts the call to a one-thread queue for Sync rows or to the async pool
 * otherwise. The posted task runs answer(), which checks the closing flag, binds arguments, and
 * runs the body inside one exception filter. It then hands the reply to the responder under a
 * second filter. The destructor raises the closing flag before it drains the pools.
 */
#include "app/core/command_dispatcher.h"

#include <exception>

#include "common/logging.h"

namespace voxloom::app {
namespace {

// Static empties handed by reference to bodies whose row takes no call body; their static lifetime
// keeps the references in CommandCall valid.
const CallHeaders kNoHeaders;
const std::string kNoBody;

}  // namespace

CommandDispatcher::CommandDispatcher(AppState& state, Host& host, CommandBodies bodies, DispatcherOptions options)
    : state_(state),
      host_(host),
      bodies_(std::move(bodies)),
      sync_queue_(std::make_unique<TaskPool>(1)),
      async_pool_(std::make_unique<TaskPool>(options.async_threads_max)) {}

CommandDispatcher::~CommandDispatcher() {
    // The flag is raised before the pools drain, so tasks still queued find it in answer() and are
    // refused instead of running their bodies.
    closing_.store(true);
    // Each pool runs what is queued (answering it with the closing text) and joins.
    sync_queue_.reset();
    async_pool_.reset();
}

Handling CommandDispatcher::dispatch(CommandRequest request, Responder responder) {
    const CommandSpec* command = find_command(request.name);
    if (!command) return Handling::NotHandled;
    const auto body = bodies_.find(request.name);
    // A registered but empty body counts as absent, so the responder is dropped and the shell
    // rejects the call.
    if (body == bodies_.end() || !body->second) return Handling::NotHandled;
    TaskPool& place = command->mode == CallMode::Sync ? *sync_queue_ : *async_pool_;
    // std::function needs a copyable task: the call's parts travel in a shared holder.
    auto call = std::make_shared<std::pair<CommandRequest, Responder>>(std::move(request), std::move(responder));
    // `command` points into the static table, and `this` outlives every task because the
    // destructor joins both pools.
    place.post([this, command, call] { run(*command, call->first, call->second); });
    return Handling::Handled;
}

void CommandDispatcher::run(const CommandSpec& command, const CommandRequest& request, const Responder& responder) {
    Result<OrderedJson> reply = answer(command, request);
    try {
        // The reply is moved in, and a throwing responder is only logged. The responder is
        // therefore invoked once and nothing escapes onto the pool thread.
        responder(std::move(reply));
    } catch (const std::exception& e) {
        log::error(log::kAppTarget, "[Voxloom] answering `" + std::string(command.name) + "` failed: " + e.what());
    } catch (...) {
        log::error(log::kAppTarget, "[Voxloom] answering `" + std::string(command.name) + "` failed");
    }
}

// The one exception filter of the command bodies.
Result<OrderedJson> CommandDispatcher::answer(const CommandSpec& command, const CommandRequest& request) {
    const std::string name(command.name);
    try {
        // Checked only when the task begins; a body already past this point runs to its end.
        if (closing_.load()) return make_error(closing_message(name));
        auto bound = bind_arguments(command, request.arguments, request.headers);
        if (!bound) return make_error(bound.error());
        // Were the body missing, at() would throw out_of_range, which the filter below would turn
        // into a rejected call.
        const CommandBody& body = bodies_.at(name);  // dispatch took only commands with a body

        const ByteBody* bytes = std::get_if<ByteBody>(&request.arguments);
        const bool takes_body = command.takes_call_body;
        CommandCall call{bound.value(),
                         state_,
                         host_,
                         takes_body ? request.headers : kNoHeaders,
                         takes_body && bytes ? bytes->bytes : kNoBody,
                         takes_body && bytes != nullptr};
        return body(call);
    } catch (const std::exception& e) {
        log::error(log::kAppTarget, "[Voxloom] command `" + name + "` threw: " + e.what());
        // Example: a body reading `path` as a flag yields "command `x` failed: argument `path` is
        // not bound as a flag".
        return make_error("command `" + name + "` failed: " + e.what());
    } catch (...) {
        log::error(log::kAppTarget, "[Voxloom] command `" + name + "` threw a non-standard exception");
        return make_error("command `" + name + "` failed: unknown error");
    }
}

std::string unknown_command_message(std::string_view name) {
    return "command `" + std::string(name) + "` not found";
}

std::string closing_message(std::string_view name) {
    return "command `" + std::string(name) + "` was not run: the program is closing";
}

}  // namespace voxloom::app
