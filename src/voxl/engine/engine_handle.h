#pragma once
// An engine child owned by one command: started with start_engine on a free loopback port
// with a fresh token, reached through engine_request, ended by drop_engine on every path
// (the handle's destructor runs it; an interrupt kills the group, see interrupt_cleanup.h).
//
// The token reaches the child in the environment (VOXLOOM_AUTH_TOKEN) only, never on its
// command line, which other users of the machine can read.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "common/process/process.h"
#include "common/result.h"
#include "voxl/console/interrupt_cleanup.h"
#include "voxl/engine/engine_kind.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/engine_stderr_tail.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

class EngineHandle {
public:
    EngineHandle(EngineHandle&& other) noexcept = default;
    EngineHandle& operator=(EngineHandle&&) = delete;
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;
    ~EngineHandle();

    EngineKind kind() const { return endpoint_.kind; }
    std::uint16_t port() const { return endpoint_.port; }
    const EngineEndpoint& endpoint() const { return endpoint_; }
    // The child's last standard-error lines (shared with its reader thread).
    const EngineStderrTail& stderr_tail() const { return *stderr_tail_; }
    // The engine's process id while it runs (nothing after drop_engine).
    std::optional<pid_t> pid() const;
    // The engine process has ended by itself (crashed or exited), or was dropped.
    bool exited() const;
    // Waits up to `wait` for the engine process to end; true when it has.
    bool exited_within(std::chrono::milliseconds wait) const;

private:
    friend class EngineStarter;
    friend void drop_engine(EngineHandle& engine);
    EngineHandle() = default;

    EngineEndpoint endpoint_;
    std::shared_ptr<voxloom::ChildProcess> child_;
    // The engine's own job: closing it ends the engine's group and whatever it started.
    std::unique_ptr<voxloom::ProcessJob> job_;
    SharedStderrTail stderr_tail_ = std::make_shared<EngineStderrTail>();
    std::optional<InterruptKillsGroup> interrupt_guard_;
};

// A fresh token: 32 bytes of the system random source as 64 lowercase hexadecimal digits.
std::string new_auth_token();

// Starts the engine of `kind` and returns it once it has answered a ping with `success`
// true. Up to timings.start_attempts attempts, each with a new port and child (one token
// for all); the last attempt's error is returned:
//   "{script} not found at {path} — the installation looks incomplete" (no attempt made)
//   "cannot allocate a local port: {}" (no further attempt)
//   "failed to start Python: {}"
//   "{engine} did not become ready within 90s (127.0.0.1:{port}){tail}"
//   "{engine} exited early with exit code: {n} (never listened on 127.0.0.1:{port}){tail}"
//   "{engine} handshake failed: {}", "{engine} handshake rejected: {reply}"
// where {tail} shows the engine's last stderr lines (at most 12). Prints nothing.
voxloom::Result<EngineHandle> start_engine(EngineKind kind, const VoxlTimings& timings = voxl_timings());

// Ends the engine: kills its process group, reaps it, closes its job (ending anything it
// started) and forgets the token. A second call does nothing.
void drop_engine(EngineHandle& engine);

// engine_request to the handle's engine.
inline voxloom::Result<EngineReply> engine_request(const EngineHandle& engine, const voxloom::Json& request,
                                                   const VoxlTimings& timings = voxl_timings()) {
    return engine_request(engine.endpoint(), request, timings);
}

}  // namespace voxl
