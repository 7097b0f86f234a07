// voxloom-cmd: runs the desktop program's real command table without a window. Replies,
// events, dialogs and window requests are printed as JSON lines on standard output; log
// lines go to standard error.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly/command_bodies.h"
#include "app/core/app_state.h"
#include "app/core/background_threads.h"
#include "app/core/command_dispatcher.h"
#include "app/core/recording_host.h"
#include "app/engine/engine_process.h"
#include "app/updates/owner_process.h"
#include "app/updates/update_commands.h"
#include "app/updates/updater.h"
#include "app/window/window_commands.h"
#include "common/env.h"
#include "common/files.h"
#include "common/json.h"
#include "common/logging.h"
#include "common/process/process.h"
#include "common/text.h"

namespace {

using namespace voxloom;
using namespace voxloom::app;

constexpr const char* kHelp = R"(usage: voxloom-cmd [--help]
       voxloom-cmd NAME ['JSON ARGUMENTS']
       voxloom-cmd < CALLS

Runs the desktop program's commands with the real command table and bodies, without a
window. Every output line on standard output is one JSON object; log lines go to standard
error.

One call: voxloom-cmd NAME '{"key": value}' (the arguments default to {}). Prints the
events and dialogs of the call, then its reply. Exit code 0 when the call resolved, 1
when it was rejected, 2 for a usage error.

Calls from standard input, one JSON object per line (blank lines are skipped):
  {"cmd": NAME, "args": {...}}         a call; its reply is awaited before the next line
  ... "id": ANY                        copied into the reply line
  ... "async": true                    read on at once; the reply comes when ready
  ... "body": TEXT | "body_hex": HEX   send these bytes as the call's byte body in place
                                       of "args" (commands that take a byte body read
                                       their keys from "headers")
  ... "headers": {NAME: TEXT}          the call's request headers
  {"dialog_answers": [ANSWER, ...]}    queue answers for the dialogs to come
  {"startup_update_check": true}       the desktop program's start-up update work (old trees
                                       removed, then the check) at once (no wait); its events,
                                       then {"startup_update_check": "done"}
The updater's endpoints, key, CA file and tree come from the JSON file named by
VOXLOOM_CMD_UPDATER ({"endpoints": [...], "pubkey": ..., "ca_file": ..., "tree": ...};
members left out keep the program's built-in values). Without it the harness asks no
update server at all: the update commands answer that none is configured.
At the end of the input every pending call is awaited, and so is the work a call left
running (a model download or move, with its events); the exit code is then 0.

Output lines:
  {"ok": VALUE} or {"err": TEXT}       a reply (with "id" when the call had one)
  {"event": NAME, "payload": VALUE}    an event sent to the page
  {"dialog": KIND, "filters": [...], "answer": ...}    a dialog and its scripted answer
  {"window": OPERATION, ...}           a window request (close, minimize, ...)

Dialog answers, one per dialog in the order the dialogs open: a path string, an array of
path strings (for the several-files dialog), or null for cancel. A dialog with no answer
left is cancelled. Answers come from "dialog_answers" lines and, first, from the JSON
array in the file named by VOXLOOM_CMD_DIALOGS.
)";

// Standard output, one whole line at a time.
class Output {
public:
    void line(const OrderedJson& value) {
        std::lock_guard guard(mutex_);
        std::fputs((json::to_compact(value) + "\n").c_str(), stdout);
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
};

// The reply's value keeps the order of its members.
OrderedJson reply_line(const Result<OrderedJson>& reply, const std::optional<Json>& id) {
    OrderedJson line = reply.ok() ? OrderedJson{{"ok", reply.value()}} : OrderedJson{{"err", reply.error()}};
    if (id) line["id"] = *id;
    return line;
}

// Signalled once, when a call's reply has been printed.
class Signal {
public:
    void set() {
        std::lock_guard guard(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// What became of one call.
struct CallOutcome {
    Signal replied;
    bool resolved = false;  // written before `replied` is set
};

std::optional<std::string> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = text::hex_digit_value(hex[i]), low = text::hex_digit_value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A call line of the input as a request, or why it is not one.
Result<CommandRequest> request_from_line(const Json& line) {
    CommandRequest request;
    const auto name = json::string_member(line, "cmd");
    if (!name) return make_error("an input line needs \"cmd\" (a string) or \"dialog_answers\"");
    request.name = *name;

    if (auto headers = line.find("headers"); headers != line.end()) {
        if (!headers->is_object()) return make_error("\"headers\" must be an object of strings");
        for (const auto& [header, value] : headers->items()) {
            if (!value.is_string()) return make_error("\"headers\" must be an object of strings");
            request.headers[header] = value.get<std::string>();
        }
    }
    if (auto body = json::string_member(line, "body")) {
        request.arguments = ByteBody{*body};
    } else if (auto hex = json::string_member(line, "body_hex")) {
        auto bytes = from_hex(*hex);
        if (!bytes) return make_error("\"body_hex\" must be an even number of hexadecimal digits");
        request.arguments = ByteBody{std::move(*bytes)};
    } else if (auto args = line.find("args"); args != line.end()) {
        request.arguments = *args;
    }
    return request;
}

// Every body of the build, the window commands included (they act on the recording host).
CommandBodies harness_bodies() {
    std::vector<CommandBodies> areas = area_command_bodies();
    areas.push_back(window_command_bodies());
    MergedBodies merged = merge_bodies(std::move(areas));
    for (const std::string& problem : merged.problems) log::error(log::kAppTarget, "[Voxloom] " + problem);
    return std::move(merged.bodies);
}

class Harness {
public:
    Harness() : host_([this](const Json& record) { out_.line(record); }), dispatcher_(state_, host_, harness_bodies()) {}

    ~Harness() {
        // Every call is answered before the dispatcher closes, and the work calls left
        // running (model downloads and moves) ends and prints its events before the host goes.
        for (const auto& outcome : outcomes_) outcome->replied.wait();
        while (!background_threads().finish(std::chrono::hours(1))) {
        }
    }

    Status add_dialog_answers(const Json& answers) { return host_.add_dialog_answers(answers); }

    // Sends one call; its reply line is printed when it comes. A name that is not a
    // command is rejected at once.
    std::shared_ptr<CallOutcome> call(CommandRequest request, const std::optional<Json>& id) {
        auto outcome = std::make_shared<CallOutcome>();
        outcomes_.push_back(outcome);
        const std::string name = request.name;
        auto responder = [this, id, outcome](Result<OrderedJson> reply) {
            out_.line(reply_line(reply, id));
            outcome->resolved = reply.ok();
            outcome->replied.set();
        };
        if (dispatcher_.dispatch(std::move(request), responder) == Handling::NotHandled)
            responder(make_error(unknown_command_message(name)));
        return outcome;
    }

    void print(const Json& line) { out_.line(line); }

    // The start-up update work as the desktop program does it, without its wait.
    void startup_update_check() {
        app::remove_update_leftovers();
        app::startup_update_check(host_, update_check_file(), StartupUpdateTiming{std::chrono::milliseconds(0)});
        out_.line({{"startup_update_check", "done"}});
    }

private:
    Output out_;
    std::vector<std::shared_ptr<CallOutcome>> outcomes_;  // the reading thread's alone
    AppState state_;
    RecordingHost host_;
    CommandDispatcher dispatcher_;  // last: its threads end before what they use
};

// One call from the command line. Exit code 0 resolved, 1 rejected.
int run_one(Harness& harness, const std::string& name, const Json& args) {
    CommandRequest request;
    request.name = name;
    request.arguments = args;
    auto outcome = harness.call(std::move(request), std::nullopt);
    outcome->replied.wait();
    return outcome->resolved ? 0 : 1;
}

// Calls from standard input, one per line.
int run_lines(Harness& harness) {
    std::string text;
    for (std::size_t number = 1; std::getline(std::cin, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (auto refused = json::strict_check(text); refused && refused->kind == json::Refusal::Kind::TooDeep) {
            harness.print({{"err", "input line " + std::to_string(number) + ": " + refused->text}});
            continue;
        }
        const auto line = json::parse(text);
        if (!line || !line->is_object()) {
            harness.print({{"err", "input line " + std::to_string(number) + " is not a JSON object"}});
            continue;
        }
        if (line->contains("startup_update_check")) {
            harness.startup_update_check();
            continue;
        }
        if (auto answers = line->find("dialog_answers"); answers != line->end()) {
            if (auto added = harness.add_dialog_answers(*answers); !added)
                harness.print({{"err", "input line " + std::to_string(number) + ": " + added.error()}});
            continue;
        }
        const std::optional<Json> id = line->contains("id") ? std::optional<Json>(line->at("id")) : std::nullopt;
        auto request = request_from_line(*line);
        if (!request) {
            harness.print(reply_line(make_error("input line " + std::to_string(number) + ": " + request.error()), id));
            continue;
        }
        const bool async = json::bool_member(*line, "async").value_or(false);
        auto outcome = harness.call(std::move(request.value()), id);
        // A call in order: its reply comes before the next line is read.
        if (!async) outcome->replied.wait();
    }
    return 0;  // the harness awaits the pending calls as it ends
}

Status load_updater_settings() {
    const auto path = env::get_nonblank("VOXLOOM_CMD_UPDATER");
    if (!path) {
        // Tests drive the harness: without a named update server it asks none.
        UpdaterConfig config = builtin_updater_config();
        config.endpoints.clear();
        set_updater_config(std::move(config));
        return Status::success();
    }
    auto config = updater_config_from_file(*path);
    if (!config) return make_error(config.error());
    set_updater_config(std::move(config).value());
    return Status::success();
}

Status load_dialog_script(Harness& harness) {
    const auto path = env::get_nonblank("VOXLOOM_CMD_DIALOGS");
    if (!path) return Status::success();
    const auto content = files::read_all(*path);
    if (!content) return make_error("cannot read VOXLOOM_CMD_DIALOGS file " + *path);
    const auto answers = json::parse(*content);
    if (!answers) return make_error("VOXLOOM_CMD_DIALOGS file " + *path + " is not valid JSON");
    return harness.add_dialog_answers(*answers);
}

}  // namespace

int main(int argc, char** argv) {
    // Started again as the owner of a release tree root updates: that work alone.
    if (const auto helper = app::owner_helper_main(argc, argv)) return *helper;
    log::set_console(stderr);  // standard output carries the JSON lines alone
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    if (argc > 3 || (argc > 1 && std::string_view(argv[1]).starts_with("-"))) {
        std::fputs("usage: voxloom-cmd [--help] | NAME ['JSON ARGUMENTS'] | < CALLS\n", stderr);
        return 2;
    }
    std::optional<Json> one_shot_args;
    if (argc >= 2) {
        one_shot_args = argc == 3 ? json::parse(argv[2]) : std::optional<Json>(Json::object());
        if (!one_shot_args) {
            const auto refused = json::strict_check(argv[2]);
            const bool too_deep = refused && refused->kind == json::Refusal::Kind::TooDeep;
            std::fprintf(stderr, "voxloom-cmd: the arguments are not valid JSON%s%s\n", too_deep ? ": " : "",
                         too_deep ? refused->text.c_str() : "");
            return 2;
        }
    }

    prepare_process_layer();
    if (auto loaded = load_updater_settings(); !loaded) {
        std::fputs(("voxloom-cmd: " + loaded.error() + "\n").c_str(), stderr);
        return 2;
    }
    int code = 0;
    {
        Harness harness;
        if (auto loaded = load_dialog_script(harness); !loaded) {
            std::fputs(("voxloom-cmd: " + loaded.error() + "\n").c_str(), stderr);
            return 2;
        }
        code = one_shot_args ? run_one(harness, argv[1], *one_shot_args) : run_lines(harness);
    }
    kill_engine();  // an engine a command started ends with the harness
    return code;
}
