#include "voxl/serve/serve_command.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "common/detached_thread.h"
#include "common/env.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/interrupt_cleanup.h"
#include "voxl/console/exit_code.h"
#include "voxl/engine/voxl_timings.h"
#include "voxl/serve/connection_table.h"
#include "voxl/serve/http_head.h"
#include "voxl/serve/routes.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_endpoint.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using serve::ServeSettings;

constexpr OptionSpec kServeOptions[] = {
    {"port", "port", ""},
    {"model", "key", ""},
    {"language", "lang", ""},
    {"api-key", "key", ""},
    {"help", "", ""},
};

constexpr std::array<std::string_view, 14> kHelpLines{
    "usage: voxl serve [--port 8790] [--model x_asr_zh_en] [--api-key <key>]",
    "",
    "Starts a local HTTP API on 127.0.0.1 ONLY (never binds other interfaces).",
    "Compatible with the OpenAI transcription shape:",
    "",
    "  POST /v1/audio/transcriptions   multipart: file, model, response_format",
    "                                  (json / text / srt / vtt / verbose_json)",
    "  GET  /health                    liveness + model readiness (no auth)",
    "  GET  /v1/models                 available models (no auth on loopback)",
    "",
    "Loopback callers need no key unless --api-key (or VOXL_API_KEY) is set.",
    "Other users of this machine can read a key given as --api-key in the process list:",
    "prefer the environment variable VOXL_API_KEY.",
    "Requests from web pages (an Origin header, or a Host that is not loopback) are refused.",
};

// Connections answered at the same time; more wait in the listener's queue, except that a
// new one takes the place of one that lingers after its answer, or of one still reading a
// request that has fallen behind the minimum rate (see ConnectionTable).
constexpr std::size_t kConnectionCapacity = 256;

// The settings that tests may shorten (VOXL_TEST_TIMINGS), from the program's timings.
void apply_timings(ServeSettings& settings) {
    const VoxlTimings& timings = voxl_timings();
    settings.model_check_limit = timings.model_check_limit_ms;
    settings.model_check_cap = timings.model_check_cap_ms;
    settings.installed_answer_kept = timings.installed_answer_kept_ms;
    settings.any_answer_kept = timings.any_model_answer_kept_ms;
    settings.body_stall_limit = timings.request_body_stall_ms;
    settings.body_rate_window = timings.request_body_window_ms;
    settings.answer_stall_limit = timings.answer_stall_ms;
    settings.read_pause = timings.request_read_pause_ms;
    if (timings.body_budget_kib > 0) settings.body_budget_bytes = timings.body_budget_kib * 1024;
}

voxloom::Result<voxloom::UniqueFd> bind_loopback(std::uint16_t port, std::uint16_t& bound_port) {
    voxloom::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return voxloom::make_error(voxloom::os_error_text(errno));
    const int yes = 1;
    (void)::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // a restart may find TIME_WAIT
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The listener's queue holds the clients that wait for a place (see ConnectionTable) as
    // long as the system allows: one the kernel finds full drops a newcomer unanswered.
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd.get(), SOMAXCONN) != 0)
        return voxloom::make_error(voxloom::os_error_text(errno));
    socklen_t length = sizeof addr;
    bound_port = ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &length) == 0 ? ntohs(addr.sin_port) : port;
    return fd;
}

// Accepts connections for ever, each answered on a thread of its own.
[[noreturn]] void accept_loop(int listener, const ServeSettings& settings, serve::TranscriptionWorker& worker) {
    // Never destroyed: connection threads use it until the process ends.
    static serve::ConnectionTable& connections = *new serve::ConnectionTable(
        {kConnectionCapacity, settings.min_rate, settings.rate_grace, settings.body_rate_window, settings.body_budget_bytes});
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno != EINTR && errno != ECONNABORTED)
                eprint_line("voxl serve: accept failed: " + voxloom::os_error_text(errno));
            if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const std::uint64_t id = connections.admit(client);
        try {
            voxloom::start_detached_thread([client, id, &settings, &worker] {
                serve::ConnectionHooks hooks{[id] { connections.waiting(id); },
                                             [id](std::size_t bytes) { connections.progressed(id, bytes); },
                                             [id] { return connections.reading_over(id); },
                                             [id] { connections.lingering(id); },
                                             [id] { connections.linger_over(id); },
                                             [id](std::uint64_t bytes) { return connections.hold_body(id, bytes); },
                                             [id] { connections.release_body(id); }};
                serve::serve_connection(voxloom::UniqueFd(client), settings, worker, hooks);
                connections.remove(id);
            });
        } catch (const std::system_error& error) {
            (void)connections.reading_over(id);  // it is closed here whatever the answer
            ::close(client);
            connections.remove(id);
            eprint_line(std::string("voxl serve: accept failed: ") + error.what());
        }
    }
}

}  // namespace

int cmd_serve(const std::vector<std::string>& args, const GlobalOptions& globals) {
    const auto start = start_command(args, kServeOptions, [] {
        std::string text;
        for (std::string_view line : kHelpLines) (text += line) += '\n';
        return text;
    });
    if (!start.args) return start.exit_code;
    const ParsedArgs& parsed = *start.args;
    // What the threads of the server use is never destroyed: they run until the process
    // ends, by a normal exit when it is asked to stop.
    static ServeSettings& settings = *new ServeSettings;
    const auto port = serve::parse_decimal(option_value(parsed, "port").value_or("8790"));
    if (!port || *port > 65535) {
        print_error("--port must be a number");
        return kExitUsage;
    }
    settings.port = static_cast<std::uint16_t>(*port);
    settings.default_model = option_value(parsed, "model").value_or("x_asr_zh_en");
    settings.language = option_value(parsed, "language").value_or("zh");
    const auto given_key = option_value(parsed, "api-key");
    settings.api_key = given_key ? given_key : voxloom::env::get("VOXL_API_KEY");
    if (settings.api_key && settings.api_key->empty()) settings.api_key.reset();
    apply_timings(settings);
    if (given_key && !given_key->empty())
        print_warning("--api-key can be read by other users of this machine in the process list; "
                      "prefer the environment variable VOXL_API_KEY");

    // Uploads wait in the user's private temporary folder, never in the shared one, where
    // another user could have made the name first.
    auto temp = voxloom::folders::private_temp();
    if (!temp) {
        print_error("no private temporary folder for the uploads: " + temp.error());
        return kExitFailure;
    }
    settings.upload_folder = temp.value() / "voxl-serve";
    // The engine belongs to this thread, which runs the transcriptions from here on.
    static serve::TranscriptionWorker& worker = *new serve::TranscriptionWorker;
    if (auto started = worker.start(); !started) {
        print_error(started.error());
        return kExitFailure;
    }
    std::uint16_t bound_port = settings.port;
    auto listener = bind_loopback(settings.port, bound_port);
    if (!listener) {
        print_error("cannot bind 127.0.0.1:" + std::to_string(settings.port) + ": " + listener.error());
        return kExitFailure;  // the worker's engine ends with the process
    }
    std::error_code ec;
    fs::create_directories(settings.upload_folder, ec);  // a failure shows in the uploads
    serve::remove_abandoned_uploads(settings.upload_folder);

    // Ctrl+C or SIGTERM: the engine and the uploads in hand go (interrupt_cleanup.h), then
    // the process exits; from before the banner, which tells a caller it may stop the server.
    exit_normally_on_interrupt();
    eprint_line("voxl serve: listening on http://127.0.0.1:" + std::to_string(bound_port));
    eprint_line("  default model: " + settings.default_model);
    eprint_line(std::string("  auth: ") + (settings.api_key ? "Bearer token required" : "none (loopback only)"));
    eprint_line("  press Ctrl+C to stop");
    if (!globals.quiet) {
        eprint_line("");
        eprint_line("  try: curl http://127.0.0.1:" + std::to_string(bound_port) +
                    "/v1/audio/transcriptions -F file=@a.mp3");
    }
    static voxloom::UniqueFd& listening = *new voxloom::UniqueFd(std::move(listener).value());
    voxloom::start_detached_thread([listener = listening.get()] { accept_loop(listener, settings, worker); });
    worker.run();
}

}  // namespace voxl
