#include "app/translation/translation_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "app/core/app_state.h"
#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "app/translation/translation_client.h"
#include "common/cloud_settings.h"
#include "common/detached_thread.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/loopback_socket.h"
#include "common/process/process.h"
#include "common/recovering_mutex.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr std::string_view kTarget = log::kTranslationManagerTarget;
constexpr const char* kScript = "translation_server.py";
constexpr std::uint16_t kFallbackPort = 9877;
constexpr std::size_t kReadBufferBytes = 8 * 1024;
constexpr std::size_t kLongestLineBytes = 64 * 1024;

// Held for a whole ping-or-start and for a whole restart: one start at a time.
RecoveringMutex<bool> g_start_lock(kSilentRecovery);

// How long a start waits for the new server to answer, and the pause of a restart.
struct TranslationServerTiming {
    std::chrono::milliseconds ready_deadline{60000};
    std::chrono::milliseconds ready_pause{500};
    std::chrono::milliseconds restart_pause{300};
};
constexpr TranslationServerTiming kTiming;

std::string port_text(std::uint16_t port) { return std::to_string(port); }

// Whether a listener can be opened on 127.0.0.1:`port` now (it is closed at once).
bool port_free(std::uint16_t port) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return false;
    const int yes = 1;
    // Connections of an ended server waiting out TIME_WAIT do not make the port taken.
    (void)::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::bind(socket.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
           ::listen(socket.get(), 1) == 0;
}

// Kills `child`'s group and reaps it; errors of either are of no use.
void end_child(const std::shared_ptr<ChildProcess>& child) {
    (void)child->kill_group();
    (void)child->wait();
}

void store_child(AppState& state, std::shared_ptr<ChildProcess> child) {
    std::shared_ptr<ChildProcess> previous;
    {
        auto held = state.translation_child->lock();
        previous = std::exchange(*held, std::move(child));
    }
    if (previous) end_child(previous);  // two servers never run side by side
}

// A plain detached thread: it ends with the server's pipe, which the process job closes
// at the latest when the program ends; nothing waits for it.
void start_reader(UniqueFd pipe, std::vector<std::string> hidden) {
    start_detached_thread([pipe = std::move(pipe), hidden = std::move(hidden)]() mutable {
        drain_translation_server_stderr(std::move(pipe), std::move(hidden));
    });
}

enum class WaitOutcome { Answering, Exited, TimedOut };

WaitOutcome wait_until_answering(ChildProcess& child, const TranslationServerTiming& wait) {
    const auto started = Clock::now();
    for (;;) {
        if (Clock::now() - started >= wait.ready_deadline) return WaitOutcome::TimedOut;
        if (ping_translation_server(translation_port(), auth_token())) return WaitOutcome::Answering;
        // A server that ended will never answer: no reason to wait out the deadline.
        if (child.try_wait()) return WaitOutcome::Exited;
        std::this_thread::sleep_for(wait.ready_pause);
    }
}

// The start itself; the caller holds the start lock.
bool start_locked(AppState& state) {
    const fs::path folder = engine::engine_dir();
    const fs::path script = folder / kScript;
    std::error_code ec;
    if (fs::status(script, ec).type() == fs::file_type::not_found || ec) {
        log::error(kTarget, std::string(kScript) + " not found at " + engine::shown_path(script));
        return false;
    }

    std::uint16_t port = translation_port();
    if (ping_translation_server(port, auth_token())) {
        log::info(kTarget, "[translation_server] 端口 " + port_text(port) + " 上已有我们的引擎（认证 ping 通过），无需重启");
        return true;
    }
    if (!port_free(port)) {
        const std::uint16_t taken = port;
        port = free_loopback_port().value_or(kFallbackPort);  // the fixed port when the system hands out none
        log::warn(kTarget, "[translation_server] 端口 " + port_text(taken) + " 被其它进程占用（认证 ping 失败）→ 改用动态端口 " +
                               port_text(port) +
                               "。占用者可能是旧版本 Voxloom 残留的翻译引擎，或第三方软件；可用 `ss -ltnp 'sport = :" +
                               port_text(kFallbackPort) + "'` 查 PID");
    }
    store_translation_port(port);

    const auto cloud_pairs = cloud::cloud_env_vars();
    // The key the server works with, whether it is passed on or inherited (the variable or
    // the key file).
    const std::vector<std::string> hidden = cloud::known_cloud_keys();

    for (const std::string& candidate : engine::python_candidates(folder)) {
        log::info(kTarget, "[translation_server] Trying Python: " + engine::shown_path(candidate) +
                               ", script: " + engine::shown_path(script));
        ChildCommand command = engine::build_python_command_for(candidate, folder, script);
        command.args.push_back("--port");
        command.args.push_back(port_text(port));
        command.set_env("VOXLOOM_AUTH_TOKEN", auth_token());
        command.set_env("PYTHONUNBUFFERED", "1");
        for (const auto& [name, value] : cloud_pairs) {
            log::info(kTarget, "[translation_server] inject " + name + " (len=" + std::to_string(value.size()) + ")");
            command.set_env(name, value);
        }
        SpawnOptions options;
        options.stdout_mode = OutputMode::Null;
        options.stderr_mode = OutputMode::Pipe;
        options.job = &ensure_job_object();
        auto started = spawn_child(command, options);
        if (!started) {
            log::warn(kTarget, "[translation_server] Failed to spawn with " + engine::shown_path(candidate) + ": " +
                                   engine::with_shown_paths(started.error()));
            continue;
        }
        std::shared_ptr<ChildProcess> child = started.value();
        log::info(kTarget, "[translation_server] spawned PID " + std::to_string(child->pid()));
        log_child_in_job();
        UniqueFd err = child->take_stderr();
        store_child(state, child);
        start_reader(std::move(err), hidden);

        // A started process ends the attempts, whether or not it comes to answer.
        switch (wait_until_answering(*child, kTiming)) {
            case WaitOutcome::Answering:
                log::info(kTarget, "[translation_server] listening on port " + port_text(port) + " (authenticated)");
                return true;
            case WaitOutcome::Exited:
                log::warn(kTarget, "[translation_server] PID " + std::to_string(child->pid()) +
                                       " ended before it answered (" + child->wait().describe() + ")");
                return false;
            case WaitOutcome::TimedOut:
                log::warn(kTarget, "[translation_server] start timeout, killing PID " + std::to_string(child->pid()));
                end_child(child);
                return false;
        }
    }
    log::error(kTarget, "[translation_server] All Python attempts failed");
    return false;
}

}  // namespace

bool ensure_translation_server(AppState& state) {
    auto start_guard = g_start_lock.lock();
    if (ping_translation_server(translation_port(), auth_token())) return true;
    kill_translation_server(state);
    log::info(kTarget, "[translation_server] starting...");
    return start_locked(state);
}

void kill_translation_server(AppState& state) {
    std::shared_ptr<ChildProcess> child;
    {
        auto held = state.translation_child->lock();
        child = std::move(*held);
    }
    if (!child) return;
    if (!child->try_wait()) {
        log::warn(kTarget, "[translation_server] previous instance alive, killing...");
        end_child(child);
    }
}

bool restart_translation_server(AppState& state) {
    auto start_guard = g_start_lock.lock();
    kill_translation_server(state);
    std::this_thread::sleep_for(kTiming.restart_pause);
    return start_locked(state);
}

void drain_translation_server_stderr(UniqueFd pipe, std::vector<std::string> hidden) {
    std::string pending;
    char buffer[kReadBufferBytes];
    auto emit = [&](std::string_view raw) {
        // A traceback names the server's files by the path it was started with.
        const std::string valid = text::to_valid_utf8(raw);
        const std::string line = cloud::hide_keys(engine::with_shown_paths(text::trim_end(valid)), hidden);
        if (log::enabled(log::Level::Info)) log::info(kTarget, "[translation_server stderr] " + line);
    };
    for (;;) {
        const ssize_t n = ::read(pipe.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            emit(std::string_view(pending).substr(0, end));
            pending.erase(0, end + 1);
        }
        if (pending.size() > kLongestLineBytes) {  // a line without end is logged in pieces
            emit(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) emit(pending);
}

}  // namespace voxloom::app
