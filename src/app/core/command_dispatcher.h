#pragma once
// The handler of the page's named commands: it finds the command in the command table,
// binds the call's arguments by the command's row, runs the registered body and answers
// the call once.
//
// No call ever blocks the caller (the window's main loop): synchronous commands run one
// at a time, in the order of the calls, on one command thread of their own; asynchronous
// commands run as independent tasks on a pool of threads and may overlap anything. Work
// that outlives a call (downloads and the like) is the bodies' business. Every body runs
// inside one exception filter: an exception becomes a rejected call, nothing throws into
// the caller.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/argument_binding.h"
#include "app/core/command_api.h"
#include "app/core/command_table.h"
#include "app/core/task_pool.h"
#include "common/result.h"

namespace voxloom::app {

// One call as the shell delivers it.
struct CommandRequest {
    std::string name;
    CallArguments arguments = Json::object();
    CallHeaders headers;
};

// Answers a call: a value resolves it; an error text rejects it (with the text as a JSON
// string). Called exactly once per handled call, on a thread of the dispatcher: the
// shell hops to its own UI thread itself.
using Responder = std::function<void(Result<OrderedJson> reply)>;

enum class Handling {
    Handled,     // the dispatcher took the call and will answer it through the responder
    NotHandled,  // not a command of the table (or one without a body among those given):
                 // the responder is dropped uncalled and the shell rejects the call (with
                 // unknown_command_message)
};

struct DispatcherOptions {
    // Threads of the pool for asynchronous commands, started as calls need them. Bodies
    // that wait long (dialogs, engine starts, scripts) hold one each meanwhile.
    std::size_t async_threads_max = 16;
};

class CommandDispatcher {
public:
    // `state` and `host` must outlive the dispatcher.
    CommandDispatcher(AppState& state, Host& host, CommandBodies bodies, DispatcherOptions options = {});
    // Calls not begun yet are rejected with closing_message(); the bodies running now are
    // waited for.
    ~CommandDispatcher();
    CommandDispatcher(const CommandDispatcher&) = delete;
    CommandDispatcher& operator=(const CommandDispatcher&) = delete;

    // Never blocks on a body. Safe from any thread.
    [[nodiscard]] Handling dispatch(CommandRequest request, Responder responder);

    // Set once the dispatcher has begun to close: calls that have not begun are refused.
    bool closing() const { return closing_.load(); }

private:
    void run(const CommandSpec& command, const CommandRequest& request, const Responder& responder);
    Result<OrderedJson> answer(const CommandSpec& command, const CommandRequest& request);

    AppState& state_;
    Host& host_;
    const CommandBodies bodies_;
    std::atomic<bool> closing_{false};
    // Declared last: their threads end before the members they use.
    std::unique_ptr<TaskPool> sync_queue_;
    std::unique_ptr<TaskPool> async_pool_;
};

// The shell's rejection of a name that is not in the table: "command `NAME` not found".
std::string unknown_command_message(std::string_view name);

// The rejection of a call that had not begun when the dispatcher closed.
std::string closing_message(std::string_view name);

}  // namespace voxloom::app
