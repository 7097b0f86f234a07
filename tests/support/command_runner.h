#pragma once
// Command bodies for tests: one body called the way the dispatcher calls it, or whole
// calls run through a real dispatcher (table binding, exception filter, its threads).
#include <string>

#include "app/assembly/command_bodies.h"
#include "app/core/app_state.h"
#include "app/core/argument_binding.h"
#include "app/core/command_api.h"
#include "app/core/command_dispatcher.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::testkit {

// Answers are plain Json: tests here compare values. The order in which a reply's members
// leave the program is tested on the harness's own output.
Result<Json> plain_reply(const Result<OrderedJson>& reply);

// Calls the body registered as `name` with `args` standing for the bound arguments, no
// headers and no byte body. Throws std::out_of_range when no body has that name.
Result<Json> call_body(const app::CommandBodies& bodies, app::AppState& state, app::Host& host,
                       const std::string& name, Json args = Json::object());

// Runs calls one at a time through a dispatcher with a state of its own (a fresh runner
// is the program's next start) and waits for each answer.
class CommandRunner {
public:
    // `host` must outlive the runner. Every body of the build unless `bodies` are given.
    explicit CommandRunner(app::Host& host, app::CommandBodies bodies = app::all_command_bodies());

    // The call's answer or its rejection. A name the table lacks is rejected with
    // unknown_command_message(name); a call that is not answered within a minute (a hang,
    // not a speed goal) with "no reply".
    Result<Json> call(const std::string& name, Json arguments = Json::object());
    // The same for a call that carries a byte body, its keys in `headers`.
    Result<Json> call(const std::string& name, app::ByteBody body, app::CallHeaders headers);

private:
    Result<Json> run(app::CommandRequest request);

    app::AppState state_;
    app::CommandDispatcher dispatcher_;
};

}  // namespace voxloom::testkit
