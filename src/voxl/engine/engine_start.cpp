// start_engine and drop_engine: the life of one engine child.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/cloud_settings.h"
#include "common/engine_paths.h"
#include "common/loopback_socket.h"
#include "common/process/start_error.h"
#include "common/process/unique_fd.h"
#include "common/random.h"
#include "voxl/engine/engine_handle.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Error;
using voxloom::Json;
using voxloom::Result;
using Clock = std::chrono::steady_clock;

// Lines of the engine's stderr shown when an attempt fails before the engine listened.
constexpr std::size_t kStartFailureTailLines = 12;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A bare connection attempt: something listens on the port.
bool port_accepts(std::uint16_t port) {
    // SOCK_CLOEXEC keeps this probe socket out of any child started while it is open.
    voxloom::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    const sockaddr_in addr = loopback(port);
    // A connect interrupted by a signal is tried again; any other failure, such as a refused
    // connection while nothing listens yet, means the port does not accept.
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        if (errno != EINTR) return false;
    return true;
}

// "exit code: 1", or the signal that ended the child.
std::string exit_text(const voxloom::ExitStatus& status) {
    // The exit code is preferred over the signal; with neither, the text says the status is
    // unknown.
    if (status.exit_code) return "exit code: " + std::to_string(*status.exit_code);
    if (status.signal) return "signal: " + std::to_string(*status.signal);
    return "exit status unknown";
}

// Each line after the first starts on a new line indented four spaces, e.g. lines a and b give "\n
// last 2 line(s) from the engine:\n    a\n    b".
std::string tail_text(const std::vector<std::string>& lines) {
    if (lines.empty()) return "\n  (the engine produced no stderr output)";
    std::string out = "\n  last " + std::to_string(lines.size()) + " line(s) from the engine:\n    ";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n    " : "") + lines[i];
    return out;
}

}  // namespace

// One call of start_engine: the token, and the attempts that share it.
class EngineStarter {
public:
    // timings_ keeps a reference, so the VoxlTimings passed must outlive the starter; start_engine
    // uses the starter only within its own call.
    EngineStarter(EngineKind kind, const VoxlTimings& timings)
        : kind_(kind), name_(engine_display_name(kind)), timings_(timings) {}

    Result<EngineHandle> run() {
        const fs::path folder = voxloom::engine::engine_dir();
        const fs::path script = folder / std::string(engine_script(kind_));
        std::error_code ec;
        // symlink_status looks at the script's own entry without following a link, and a lookup
        // error also counts as not found; this check comes before any token or attempt exists.
        if (fs::symlink_status(script, ec).type() == fs::file_type::not_found || ec)
            return voxloom::make_error(std::string(engine_script(kind_)) + " not found at " +
                                       voxloom::engine::shown_path(script) +
                                       " — the installation looks incomplete");
        // Made only once the script is there; each attempt below gives this same token to its
        // child.
        token_ = new_auth_token();
        install_interrupt_cleanup();

        std::string last_error;
        // std::max turns a start_attempts of 0 or below into one attempt; e.g. 3 gives attempts 1,
        // 2 and 3, each on a newly chosen port.
        for (int attempt = 1; attempt <= std::max(1, timings_.start_attempts); ++attempt) {
            auto port = voxloom::free_loopback_port();
            // A port failure ends the whole call at once, and earlier attempts' errors are
            // dropped.
            if (!port) return voxloom::make_error("cannot allocate a local port: " + port.error());
            auto started = attempt_start(folder, script, port.value());
            // The first attempt that passes its ping is returned; of the failures only the last
            // text is kept.
            if (started) return started;
            last_error = started.error();
        }
        return voxloom::make_error(last_error);
    }

private:
    Result<EngineHandle> attempt_start(const fs::path& folder, const fs::path& script, std::uint16_t port) {
        voxloom::ChildCommand command = voxloom::engine::build_python_command(folder, script);
        for (const char* arg : {"--host", "127.0.0.1", "--port"}) command.args.emplace_back(arg);
        command.args.push_back(std::to_string(port));
        command.set_env("VOXLOOM_AUTH_TOKEN", token_);
        command.set_env("VOXLOOM_CLI_CHILD", "1");
        if (kind_ == EngineKind::Translation) {
            // voxl keeps no settings of its own: with no VOXLOOM_CLOUD_* variables of ours,
            // the server gets the stored cloud settings by the desktop program's rules.
            for (const auto& [name, value] : voxloom::cloud::cloud_env_vars()) command.set_env(name, value);
        }

        // Built before the spawn, so on the spawn-failure return its destructor still closes the
        // job it holds.
        EngineHandle engine;
        engine.endpoint_ = EngineEndpoint{kind_, port, token_};
        engine.job_ = std::make_unique<voxloom::ProcessJob>();
        voxloom::SpawnOptions options;
        options.stdin_mode = voxloom::InputMode::Null;
        options.stdout_mode = voxloom::OutputMode::Null;
        options.stderr_mode = voxloom::OutputMode::Pipe;
        // The child starts inside this handle's job, so closing the job in drop_engine also ends
        // what the engine itself started.
        options.job = engine.job_.get();
        auto child = voxloom::spawn_child(command, options);
        if (!child)
            return voxloom::make_error("failed to start Python: " +
                                       voxloom::start_error_cause(child.error(), command.program));
        engine.child_ = child.value();
        // Keyed to the child's process group right after the spawn; drop_engine resets it.
        engine.interrupt_guard_.emplace(engine.child_->pgid());
        (void)start_stderr_reader(engine.child_->take_stderr(), engine.stderr_tail_);  // without a reader the tail stays empty

        // Listening alone does not finish the attempt: the ping below must also succeed with this
        // attempt's token.
        if (auto failure = wait_until_listening(engine)) {
            // The engine never listened: end it and report what it wrote last.
            engine.child_->kill_group();
            (void)engine.child_->wait();  // reaped only; the status is in the message already
            // Gives the reader thread time to take the last lines out of the pipe before the tail
            // is read.
            std::this_thread::sleep_for(timings_.tail_settle_ms);
            // hide_keys runs over the failure text and the tail together, so no known cloud key
            // appears in the returned message.
            const std::string message = voxloom::cloud::hide_keys(
                *failure + tail_text(engine.stderr_tail_->last(kStartFailureTailLines)), voxloom::cloud::known_cloud_keys());
            // Still needed after the kill and wait: it closes the job, resets the interrupt guard
            // and wipes the token.
            drop_engine(engine);
            return voxloom::make_error(message);
        }

        // The ping goes through engine_request, so it carries auth_token and gets the one
        // incomplete-line resend.
        auto ping = engine_request(engine, Json{{"command", "ping"}}, timings_);
        if (!ping) {
            drop_engine(engine);
            return voxloom::make_error(std::string(name_) + " handshake failed: " + ping.error());
        }
        const Json& reply = ping.value().value;
        // Only an object whose success is literally true is accepted; e.g. {"success":1} is
        // rejected and shown compact in the error.
        if (!(reply.is_object() && reply.value("success", Json()) == Json(true))) {
            drop_engine(engine);
            return voxloom::make_error(std::string(name_) + " handshake rejected: " + voxloom::json::to_compact(reply));
        }
        // Moved out, so the local handle left behind holds no child or job and its destructor ends
        // nothing.
        return Result<EngineHandle>(std::move(engine));
    }

    // Nothing once something listens on the port; else the first part of the attempt's error.
    std::optional<std::string> wait_until_listening(EngineHandle& engine) {
        const std::uint16_t port = engine.port();
        // The deadline is fixed once, and pauses and probes all count against ready_timeout_ms.
        const auto deadline = Clock::now() + timings_.ready_timeout_ms;
        const std::string where = "127.0.0.1:" + std::to_string(port);
        for (bool first = true;; first = false) {
            // The first pass probes at once; each later pass first sleeps ready_pause_ms.
            if (!first) std::this_thread::sleep_for(timings_.ready_pause_ms);
            // The deadline is checked before the probe, so once it has passed, a port that now
            // accepts no longer counts.
            if (Clock::now() >= deadline)
                return std::string(name_) + " did not become ready within " +
                       short_seconds(timings_.ready_timeout_ms) + " (" + where + ")";
            // Listening is checked before the exit status, so an engine that listened and then
            // ended counts as started here, and the ping then fails.
            if (port_accepts(port)) return std::nullopt;
            // try_wait does not block; a status means the child has ended, reported as e.g.
            // "exited early with exit code: 1".
            if (auto status = engine.child_->try_wait())
                return std::string(name_) + " exited early with " + exit_text(*status) + " (never listened on " +
                       where + ")";
        }
    }

    EngineKind kind_;
    // Refers to the constexpr text in kEngineKinds, which lives for the whole program.
    std::string_view name_;
    const VoxlTimings& timings_;
    // Shared by every attempt of this call and copied into each handle's endpoint.
    std::string token_;
};

std::string new_auth_token() { return voxloom::random_hex(32); }

Result<EngineHandle> start_engine(EngineKind kind, const VoxlTimings& timings) {
    return EngineStarter(kind, timings).run();
}

// No child after drop_engine has moved it out, hence no pid.
std::optional<pid_t> EngineHandle::pid() const {
    if (!child_) return std::nullopt;
    return child_->pid();
}

// A handle with no child, dropped or moved from, counts as exited; otherwise a non-blocking
// try_wait decides.
bool EngineHandle::exited() const { return !child_ || child_->try_wait().has_value(); }

// Same rule as exited, but waits up to `wait` for the child's status.
bool EngineHandle::exited_within(std::chrono::milliseconds wait) const {
    return !child_ || child_->wait_for(wait).has_value();
}

// Runs for every handle, moved-from ones included, whose empty child and job leave little to do.
EngineHandle::~EngineHandle() { drop_engine(*this); }

void drop_engine(EngineHandle& engine) {
    // Moving child_ out first leaves the handle childless, so a second call skips the kill and the
    // wait.
    std::shared_ptr<voxloom::ChildProcess> child = std::move(engine.child_);
    if (child) {
        (void)child->kill_group();  // false when it has ended already
        (void)child->wait();        // reaps it; how it ended no longer matters
    }
    // Closed only after the child is reaped, ending whatever else is still in the job.
    if (engine.job_) engine.job_->close();
    engine.job_.reset();
    engine.interrupt_guard_.reset();
    // The bytes are overwritten first because clear() keeps the string's buffer with the token
    // still in it.
    std::fill(engine.endpoint_.token.begin(), engine.endpoint_.token.end(), '\0');
    engine.endpoint_.token.clear();
}

}  // namespace voxl
