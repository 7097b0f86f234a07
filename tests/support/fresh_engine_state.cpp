/*
 * Kills the desktop backend's engine and resets its ready flag, ping failures, moved port, start
 * timing and batch priority steps, both on construction and on destruction.
 */
#include "support/fresh_engine_state.h"

#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"

namespace voxloom::testkit {
namespace {

void forget_engine() {
    app::kill_engine();
    app::engine_ready().store(false);
    app::engine_ping_failures().store(0);
    app::move_engine_port(0);
    app::set_engine_start_timing({});
    app::set_engine_batch_priority_steps(0);
}

}  // namespace

FreshEngineState::FreshEngineState() { forget_engine(); }
FreshEngineState::~FreshEngineState() { forget_engine(); }

}  // namespace voxloom::testkit
