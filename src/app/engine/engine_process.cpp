#include "app/engine/engine_process.h"

#include <mutex>
#include <string>
#include <thread>

#include "app/core/main_lock.h"
#include "app/engine/engine_client.h"
#include "common/config.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/loopback_socket.h"
#include "common/process/unique_fd.h"
#include "common/socket_owner.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;
using log::kAppTarget;

// Read by the engine: how far below it its batch jobs run.
constexpr const char* kBatchPriorityStepsEnv = "VOXLOOM_BATCH_PRIORITY_STEPS";

std::atomic<bool> g_ready{false};
std::atomic<int> g_batch_priority_steps{0};
std::atomic<std::uint8_t> g_ping_failures{0};
MainLock<bool> g_start_lock;  // guards nothing: one start attempt at a time
MainLock<std::shared_ptr<ChildProcess>> g_engine_child;
MainLock<bool> g_job_open{false};

std::mutex g_timing_mutex;
EngineStartTiming g_timing;

EngineStartTiming timing() {
    std::lock_guard guard(g_timing_mutex);
    return g_timing;
}

std::string bool_word(bool value) { return value ? "true" : "false"; }

// Runs `candidate --version` and says whether it works, logging why not.
bool probe_python(const std::string& candidate) {
    const std::string shown = engine::shown_path(candidate);
    ChildCommand probe;
    probe.program = candidate;
    probe.args = {"--version"};
    SpawnOptions options;
    options.stdout_mode = OutputMode::Null;
    options.stderr_mode = OutputMode::Pipe;
    auto started = spawn_child(probe, options);
    if (!started) {
        log::warn(kAppTarget, "Python " + shown + " not available: " + engine::with_shown_paths(started.error()));
        return false;
    }
    auto child = started.value();
    UniqueFd err = child->take_stderr();
    std::string captured;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        captured.append(buffer, static_cast<std::size_t>(n));
    }
    const ExitStatus status = child->wait();
    if (!status.success()) {
        const std::string valid = text::to_valid_utf8(captured);
        log::warn(kAppTarget, "Python " + shown + " returned error: " + engine::with_shown_paths(text::trim(valid)));
        return false;
    }
    // Standard output is discarded, so the version text shown here is empty.
    log::info(kAppTarget, "Python " + shown + " works: ");
    return true;
}

// Ends an engine that a restart replaces: it may still hold the port.
void end_replaced_engine() {
    std::shared_ptr<ChildProcess> old;
    {
        auto child = g_engine_child.lock();
        old = std::move(*child);
    }
    if (!old) return;
    old->kill_group();
    (void)old->wait();  // its status is of no use; reaping it is the point
}

// The engine started last, while its process still runs (it may be starting or busy).
std::shared_ptr<ChildProcess> running_engine() {
    std::shared_ptr<ChildProcess> engine = *g_engine_child.lock();
    if (!engine || engine->try_wait()) return nullptr;
    return engine;
}

// Pings `engine` until it answers, it ends, or `wait` has passed: true when it answered.
bool answers_within(ChildProcess& engine, std::chrono::milliseconds wait, std::chrono::milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    do {
        std::this_thread::sleep_for(pause);
        if (reply_says_running(ping_engine())) return true;
    } while (!engine.try_wait() && std::chrono::steady_clock::now() < deadline);
    return false;
}

ChildCommand engine_command(const std::string& candidate, const fs::path& engine_folder,
                            const fs::path& target, bool embedded) {
    ChildCommand command;
    command.program = candidate;
    command.working_dir = engine_folder;
    // The token travels in the environment only: other users can read command lines.
    command.args = {target.string(), "--port", std::to_string(engine_port())};
    engine::set_import_path(command, engine_folder.string());
    command.set_env("VOXLOOM_AUTH_TOKEN", auth_token());
    command.set_env("VOXLOOM_MODELS_ROOT", config::models_root().string());
    command.set_env("PYTHONUNBUFFERED", "1");
    // The engine lowers only the threads of its batch jobs (voxloom_engine/batch_priority.py).
    if (const int steps = g_batch_priority_steps.load(); steps > 0)
        command.set_env(kBatchPriorityStepsEnv, std::to_string(steps));
    else
        command.remove_env(kBatchPriorityStepsEnv);
    if (embedded) {
        // The interpreter builds its own PYTHONHOME/PYTHONPATH rules; reuse them.
        const ChildCommand python = engine::build_python_command(engine_folder);
        for (const char* name : {"PYTHONHOME", "PYTHONPATH"})
            if (auto it = python.env_changes.find(name); it != python.env_changes.end())
                command.env_changes[name] = it->second;
    } else {
        command.set_env("PYTHONDONTWRITEBYTECODE", "1");  // the system's interpreter: nothing into the tree
    }
    return command;
}

// Tries the candidates in order and stores the first engine that starts (nothing when none does).
std::shared_ptr<ChildProcess> spawn_engine(const fs::path& engine_folder, const fs::path& engine_script) {
    const fs::path embedded_script = engine_folder / "python_embedded" / "_runtime.py";
    const std::string embedded_python = engine::embedded_python(engine_folder).string();
    for (const std::string& candidate : engine::python_candidates(engine_folder)) {
        log::info(kAppTarget, "Trying Python at: " + engine::shown_path(candidate));
        const bool embedded = candidate == embedded_python;
        if (embedded && !fs::exists(embedded_script)) {
            log::warn(kAppTarget, "Embedded _runtime.py not found at " + engine::shown_path(embedded_script));
            continue;
        }
        if (!probe_python(candidate)) continue;

        const fs::path target = embedded ? embedded_script : engine_script;
        log::info(kAppTarget, "[Voxloom] Spawning: python " + engine::shown_path(target) + " (cwd=" +
                                  engine::shown_path(engine_folder) + ", embedded=" + bool_word(embedded) + ")");
        SpawnOptions options;
        options.stdout_mode = OutputMode::Null;
        options.stderr_mode = OutputMode::Inherit;
        options.job = &ensure_job_object();
        auto started = spawn_child(engine_command(candidate, engine_folder, target, embedded), options);
        if (!started) {
            log::error(kAppTarget, "[Voxloom] Spawn FAILED with " + engine::shown_path(candidate) + ": " +
                                       engine::with_shown_paths(started.error()));
            continue;
        }
        log::info(kAppTarget, "[Voxloom] Engine spawned (PID: " + std::to_string(started.value()->pid()) + ")");
        log::info(kAppTarget, "[Voxloom] Engine child assigned to Job Object");
        *g_engine_child.lock() = started.value();
        return started.value();
    }
    return nullptr;
}

// A wait in words for the log: "30s", "0.3s".
std::string seconds_text(std::chrono::milliseconds wait) {
    std::string text = std::to_string(wait.count() / 1000);
    if (const auto rest = wait.count() % 1000) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + "s";
}

// The ready wait of a start: the fixed checks, then, while the engine still runs (a slow
// start on a busy machine), more checks up to EngineStartTiming::running_engine_wait.
// Gives the number of the check that found the engine answering, nothing when none did.
std::optional<int> ready_wait(ChildProcess& engine, const EngineStartTiming& wait) {
    int check = 0;
    const auto answered = [&] {
        std::this_thread::sleep_for(wait.check_pause);
        ++check;
        return reply_says_running(ping_engine());
    };
    while (check < wait.ready_checks)
        if (answered()) return check;

    const std::string pid = std::to_string(engine.pid());
    if (!engine.try_wait()) {
        log::warn(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") has not answered yet but still runs; waiting up to " +
                                  seconds_text(wait.running_engine_wait) + " more for it to start");
        const auto deadline = std::chrono::steady_clock::now() + wait.running_engine_wait;
        while (!engine.try_wait() && std::chrono::steady_clock::now() < deadline)
            if (answered()) return check;
    }
    if (engine.try_wait()) log::error(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") ended before it answered");
    else log::error(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") did not answer in time; it runs on until a later start replaces it");
    return std::nullopt;
}

}  // namespace

void set_engine_start_timing(const EngineStartTiming& value) {
    std::lock_guard guard(g_timing_mutex);
    g_timing = value;
}

void set_engine_batch_priority_steps(int steps) { g_batch_priority_steps.store(steps); }

std::atomic<bool>& engine_ready() { return g_ready; }
std::atomic<std::uint8_t>& engine_ping_failures() { return g_ping_failures; }

ProcessJob& ensure_job_object() {
    auto open = g_job_open.lock();
    if (!*open) {
        *open = true;
        log::info(kAppTarget, "[Voxloom] Job Object created (KILL_ON_JOB_CLOSE enabled)");
    }
    return process_job();
}

void log_child_in_job() { log::info(kAppTarget, "[Voxloom] Child assigned to Job Object (P0-04)"); }

bool ensure_engine_running() {
    if (g_ready.load()) return true;
    auto start_guard = g_start_lock.lock();
    if (g_ready.load()) return true;
    if (reply_says_running(ping_engine())) {
        g_ready.store(true);
        return true;
    }
    const EngineStartTiming wait = timing();
    // A missed ping alone does not replace an engine that still runs: on a busy machine one
    // that starts or works answers late. It gets a while to answer; a second engine beside
    // it would double the memory and leave its job without an owner.
    if (const auto engine = running_engine()) {
        const std::string pid = std::to_string(engine->pid());
        log::warn(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") still runs but missed the ping; waiting for it");
        if (answers_within(*engine, wait.running_engine_wait, wait.check_pause)) {
            g_ready.store(true);
            log::info(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") answers again");
            return true;
        }
        log::warn(kAppTarget, "[Voxloom] Engine (PID: " + pid + ") did not answer; it is replaced");
    }

    const fs::path engine_folder = engine::engine_dir();
    log::info(kAppTarget, "Engine dir: " + engine::shown_path(engine_folder));
    const fs::path engine_script = engine_folder / "engine_server.py";
    std::error_code ec;
    if (!fs::exists(engine_script, ec)) {
        log::error(kAppTarget, "Engine script not found: " + engine::shown_path(engine_script));
        log::error(kAppTarget, "Failed to start engine server with any Python path");
        return false;
    }

    end_replaced_engine();
    if (socket_owner::held_by_another_user(engine_port())) {
        // Another user's process listens there: the port counts as taken.
        const auto moved = free_loopback_port();
        if (!moved) {
            log::error(kAppTarget, "[Voxloom] Engine port " + std::to_string(engine_port()) +
                                       " is held by another user and no other port is free");
            return false;
        }
        log::warn(kAppTarget, "[Voxloom] Engine port " + std::to_string(engine_port()) +
                                  " is held by another user; the engine starts on port " + std::to_string(moved.value()));
        move_engine_port(moved.value());
    }
    const auto engine = spawn_engine(engine_folder, engine_script);
    if (!engine) {
        log::error(kAppTarget, "Failed to start engine server with any Python path");
        return false;
    }
    if (const auto check = ready_wait(*engine, wait)) {
        g_ready.store(true);
        g_ping_failures.store(0);
        log::info(kAppTarget, "Engine server started (after " + std::to_string(*check) + " checks)");
        return true;
    }
    log::error(kAppTarget, "Engine server did not respond to ping within 10s");
    return false;
}

std::optional<EngineAnswer> ask_running_engine(const Json& request, int read_timeout_s) {
    if (!ensure_engine_running()) return std::nullopt;
    EngineAnswer answer = ask_engine(request, read_timeout_s);
    if (!answer.no_engine) return answer;
    // The engine believed running was gone (the refused connection cleared engine_ready).
    log::warn(kAppTarget, "[Voxloom] No engine took the request; starting one and sending it again");
    if (!ensure_engine_running()) return std::nullopt;
    return ask_engine(request, read_timeout_s);
}

void kill_engine() {
    auto child = g_engine_child.lock();
    if (std::shared_ptr<ChildProcess> engine = std::move(*child)) {
        const std::string pid = std::to_string(engine->pid());
        if (engine->kill_group()) log::info(kAppTarget, "[Voxloom] Engine child killed (PID: " + pid + ")");
        else log::warn(kAppTarget, "[Voxloom] Engine child kill failed (PID: " + pid + "): no such process");
        (void)engine->wait();  // reaped; the status is of no use
    }
    auto open = g_job_open.lock();
    if (*open) {
        process_job().close();
        *open = false;
        log::info(kAppTarget, "[Voxloom] Job Object closed (B7: killed entire process tree)");
    }
}

void engine_boot_thread() {
    log::info(kAppTarget, "[Voxloom] Background thread: starting engine...");
    const bool running = ensure_engine_running();
    log::info(kAppTarget, "[Voxloom] Background thread: ensure_engine_running -> " + bool_word(running));
}

std::optional<pid_t> engine_pid() {
    auto child = g_engine_child.lock();
    if (!*child) return std::nullopt;
    return (*child)->pid();
}

}  // namespace voxloom::app
