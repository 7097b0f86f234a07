// The recognition command bodies against the fake engine (a real process with scripted
// failures) and against a scripted loopback engine for reply shapes the fake never gives.
#include "app/recognition/recognition_commands.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "app/assembly/command_bodies.h"
#include "app/core/app_state.h"
#include "app/core/recording_host.h"
#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "app/export/text_export.h"
#include "app/intake/intake_commands.h"
#include "app/intake/listed_inputs.h"
#include "common/line_exchange.h"
#include "common/logging.h"
#include "support/command_runner.h"
#include "support/engine_folder.h"
#include "support/eventually.h"
#include "support/fresh_engine_state.h"
#include "support/line_server.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Short waits: a silent engine costs a second, not a minute.
RecognitionTimings fast_timings() {
    RecognitionTimings timings;
    timings.transcribe_read_timeout_s = 5;
    timings.poll_read_timeout_s = 1;
    timings.mic_read_timeout_s = 2;
    timings.diarize_read_timeout_s = 5;
    return timings;
}

// Generous for an engine that starts, as a loaded machine may be slow to bring it up.
const EngineStartTiming kPatientStart{150, 100ms};
// Enough to see that an engine that never listens does not come up.
const EngineStartTiming kShortStart{5, 50ms, 300ms};
// Fixed checks far shorter than the start of a slow engine, and a generous wait for an
// engine that still runs after them.
const EngineStartTiming kShortChecksPatientWait{5, 50ms, 120s};

// A poll answer as the page reads it.
Json expected_poll(Json chunks, bool done, Json progress, Json error, Json error_code, Json final_value = nullptr,
                   std::string partial = "") {
    return Json{{"chunks", std::move(chunks)}, {"done", done},           {"progress", std::move(progress)},
                {"error", std::move(error)},   {"error_code", std::move(error_code)}, {"final", std::move(final_value)},
                {"partial", std::move(partial)}};
}

Json chunk(const std::string& text, const std::string& type = "final") { return Json{{"text", text}, {"type", type}}; }

const Json kUnreachable =
    expected_poll(Json::array(), false, nullptr, "Task not found (engine unreachable)", "engine_unreachable");
const Json kCrashed = expected_poll(Json::array(), true, 100, "引擎进程已崩溃，请重新转写", "engine_crashed");

// The call answered `answer`, or, when there is none, was refused with exactly `error`.
::testing::AssertionResult answered_or_refused(const Result<Json>& result, const std::optional<Json>& answer,
                                              const std::string& error) {
    if (answer) {
        if (!result.ok()) return ::testing::AssertionFailure() << "refused: " << result.error();
        if (result.value() != *answer)
            return ::testing::AssertionFailure() << "answered " << result.value().dump() << ", not " << answer->dump();
    } else {
        if (result.ok()) return ::testing::AssertionFailure() << "answered " << result.value().dump();
        if (result.error() != error)
            return ::testing::AssertionFailure() << "refused with \"" << result.error() << "\", not \"" << error << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::string command_of(const std::string& line) {
    const auto request = json::parse(line);
    return request && request->is_object() ? json::string_member(*request, "command").value_or("") : "";
}

// An engine on a free port that answers each command with a scripted line, and the ping
// with `running` as `alive` says. A poll, or any command named in `delays`, can be made to
// answer late; the engine serves one connection at a time, so the requests sent meanwhile
// wait for it, as they wait for an engine held back.
using Replies = std::map<std::string, std::string>;
using Delays = std::map<std::string, std::chrono::milliseconds>;

class ScriptedEngine {
public:
    explicit ScriptedEngine(Replies replies, bool alive = true, Delays delays = {})
        : replies_(std::move(replies)), delays_(std::move(delays)), alive_(alive) {}

    std::uint16_t port() const { return server_.port(); }
    void set_alive(bool alive) { alive_ = alive; }
    void set_poll_delay(std::chrono::milliseconds delay) { poll_delay_ = delay; }

    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& line : server_.requests()) out.push_back(command_of(line));
        return out;
    }
    Json last_request() const { return json::parse(server_.requests().back()).value_or(Json()); }
    std::vector<Json> requests_of(const std::string& command) const {
        std::vector<Json> out;
        for (const auto& line : server_.requests())
            if (command_of(line) == command) out.push_back(json::parse(line).value_or(Json()));
        return out;
    }

private:
    std::string answer(const std::string& line) {
        const std::string command = command_of(line);
        if (command == "ping") return alive_ ? "{\"running\":true}\n" : "{\"running\":false}\n";
        if (command == "poll") std::this_thread::sleep_for(poll_delay_.load());
        if (const auto delay = delays_.find(command); delay != delays_.end()) std::this_thread::sleep_for(delay->second);
        const auto it = replies_.find(command);
        return it == replies_.end() ? std::string() : it->second + "\n";
    }

    const Replies replies_;
    const Delays delays_;
    std::atomic<bool> alive_;
    std::atomic<std::chrono::milliseconds> poll_delay_{0ms};
    vt::LineServer server_{[this](const std::string& line) { return answer(line); }};
};

// Each test runs in its own process, so the process-wide engine state starts empty.
class RecognitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        vt::make_fake_engine_folder(engine_folder_);
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_folder_.string());
        home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(engine_port_.port()));
        home_.env().set("VOXLOOM_FAKE_ENGINE_LOG", request_log_.string());
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "ok");
        set_engine_start_timing(kPatientStart);
    }
    Result<Json> call(const std::string& name, Json args = Json::object()) {
        return vt::call_body(bodies_, state_, host_, name, std::move(args));
    }
    Json answer(const std::string& name, Json args = Json::object()) {
        auto result = call(name, std::move(args));
        EXPECT_TRUE(result.ok()) << name << ": " << result.error();
        return result.ok() ? result.value() : Json();
    }

    void use_engine(const ScriptedEngine& engine) {
        home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(engine.port()));
    }
    // The scripted engine when there is one, else a port nothing listens on.
    void use_engine(const std::optional<ScriptedEngine>& engine) {
        home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(engine ? engine->port() : no_engine_port_.port()));
    }

    // The requests the fake engine received since the log was last cleared.
    std::vector<Json> fake_engine_requests() const {
        std::vector<Json> out;
        std::istringstream lines(vt::read_file(request_log_));
        for (std::string line; std::getline(lines, line);)
            if (auto request = json::parse(line)) out.push_back(*request);
        return out;
    }
    void clear_fake_engine_log() { fs::remove(request_log_); }

    vt::FakeHome home_;
    vt::FreshEngineState fresh_engine_;
    vt::ReservedPort engine_port_;     // the engines started here listen there
    vt::ReservedPort no_engine_port_;  // nothing ever listens there
    fs::path engine_folder_ = home_.home() / "engine";
    fs::path request_log_ = home_.home() / "requests.jsonl";
    AppState state_;
    RecordingHost host_;
    CommandBodies bodies_ = recognition_command_bodies(fast_timings());
};

}  // namespace

TEST_F(RecognitionTest, transcription_starts_the_engine_and_streams_to_the_final_result) {
    const Json started = answer("transcribe_audio", {{"file_path", "/data/talk one.wav"}});
    EXPECT_EQ(started, (Json{{"_streaming", true}, {"task_id", 1}}));
    EXPECT_TRUE(engine_ready().load());
    ASSERT_TRUE(engine_pid().has_value());

    Json sent;
    for (const Json& request : fake_engine_requests())
        if (request.value("command", "") == "transcribe") sent = request;
    EXPECT_EQ(sent, (Json{{"auth_token", auth_token()},
                          {"command", "transcribe"},
                          {"file_path", "/data/talk one.wav"},
                          {"language", "zh"},
                          {"model", "x_asr_zh_en"}}));

    EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 1}}),
              expected_poll(Json::array({chunk("hello")}), false, 50, nullptr, nullptr));
    const Json last = answer("poll_transcribe_chunks", {{"task_id", 1}});
    EXPECT_EQ(last, expected_poll(Json::array({chunk(" world")}), true, 100, nullptr, nullptr,
                                Json{{"text", "hello world"},
                                     {"segments", Json::array({{{"start", 0.0}, {"end", 1.0}, {"text", "hello"}},
                                                               {{"start", 1.0}, {"end", 2.0}, {"text", "world"}}})}}));
    EXPECT_TRUE(host_.records().empty());
}

namespace voxloom::app {
void PrintTo(const KeptInputs& kept, std::ostream* out) {
    *out << "{listed " << kept.listed << ", job files " << kept.job_files << "}";
}
}  // namespace voxloom::app

namespace {

// The open descriptors of this process.
std::size_t descriptors_of_this_process() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

}  // namespace

// A day of folders added and removed: what the program keeps to read a listed file (the
// listing, and the open file of each job on it) goes when the job ends, when the page lets
// the path go (its item removed, even mid-job), and a folder listed again is kept once.
TEST_F(RecognitionTest, listed_files_and_their_jobs_keep_nothing_once_their_items_go) {
    MergedBodies merged = merge_bodies({recognition_command_bodies(fast_timings()), intake_command_bodies()});
    ASSERT_TRUE(merged.problems.empty());
    bodies_ = std::move(merged.bodies);
    // The engine is started first: its pipes are the program's for good.
    ASSERT_EQ(answer("transcribe_audio", {{"file_path", "/data/warm up.wav"}}).value("task_id", 0), 1);
    const std::size_t descriptors = descriptors_of_this_process();
    const KeptInputs kept = kept_inputs();
    EXPECT_EQ(kept, KeptInputs{});

    int task = 1;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const fs::path folder = home_.home() / ("talks " + std::to_string(round));
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) vt::write_file(folder / name, "RIFF");
        Json listed = answer("expand_inputs", {{"paths", {folder.string()}}});
        ASSERT_EQ(listed.size(), 3u) << listed.dump();
        // Listed again (the user adds the folder twice): one entry a file still.
        EXPECT_EQ(answer("expand_inputs", {{"paths", {folder.string()}}}), listed);
        EXPECT_EQ(kept_inputs().listed, 3u);

        // One job runs to its end; another is under way when the user removes every item.
        EXPECT_EQ(answer("transcribe_audio", {{"file_path", listed[0]}}).value("task_id", 0), ++task);
        EXPECT_EQ(answer("transcribe_audio", {{"file_path", listed[1]}}).value("task_id", 0), ++task);
        EXPECT_EQ(kept_inputs().job_files, 2u);
        EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", task - 1}}).value("done", true), false);
        EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", task - 1}}).value("done", false), true);
        EXPECT_EQ(kept_inputs(), (KeptInputs{3, 1}));
        EXPECT_EQ(answer("release_inputs", {{"paths", listed}}), Json());
        EXPECT_EQ(kept_inputs(), kept);
        fs::remove_all(folder);
    }
    EXPECT_EQ(descriptors_of_this_process(), descriptors);
    EXPECT_EQ(kept_inputs(), kept);
}

TEST_F(RecognitionTest, a_busy_engine_answers_busy_without_a_ping_or_restart) {
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "busy");
    ASSERT_TRUE(ensure_engine_running());
    const pid_t engine = engine_pid().value();
    clear_fake_engine_log();

    const Json busy = answer("transcribe_audio", {{"file_path", "/a.wav"}, {"model", ""}, {"language", "en"}});
    EXPECT_EQ(busy, (Json{{"_busy", true}, {"error", "Another transcription is in progress"}}));
    const auto requests = fake_engine_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value("command", ""), "transcribe");
    EXPECT_EQ(requests[0].value("model", "?"), "");  // an empty text is passed on as it is
    EXPECT_EQ(requests[0].value("language", ""), "en");
    EXPECT_EQ(engine_pid(), engine);
    EXPECT_TRUE(host_.records().empty());
}

TEST_F(RecognitionTest, start_replies_of_a_live_engine_are_judged) {
    struct Case {
        std::string reply;
        std::optional<Json> answer;  // else the error below
        std::string error;
        std::vector<std::string> commands;
    };
    const std::vector<std::string> only_request{"transcribe"};
    const std::vector<std::string> then_ping{"transcribe", "ping"};
    const Case cases[] = {
        {R"({"success":true,"task_id":0})", Json{{"_streaming", true}, {"task_id", 0}}, "", only_request},
        {R"({"success":true,"task_id":"7"})", Json{{"success", true}, {"task_id", "7"}}, "", only_request},
        {R"({"success":true,"task_id":7.5})", Json{{"success", true}, {"task_id", 7.5}}, "", only_request},
        {R"({"success":true,"task_id":18446744073709551615})",
         Json{{"success", true}, {"task_id", 18446744073709551615ull}}, "", only_request},
        {R"({"success":true})", Json{{"success", true}}, "", only_request},
        {R"({"success":false,"error":"a job in progress"})", Json{{"_busy", true}, {"error", "a job in progress"}}, "",
         only_request},
        {R"({"success":false,"error":"disk full"})", std::nullopt, "Failed to start transcription", then_ping},
        {R"({"success":false,"error":"another transcription"})", std::nullopt, "Failed to start transcription",
         then_ping},
        {R"({"success":"true","task_id":3})", std::nullopt, "Failed to start transcription", then_ping},
        {R"([{"success":true,"task_id":3}])", std::nullopt, "Failed to start transcription", then_ping},
        {"this is not json", std::nullopt, "Failed to start transcription", then_ping},
        {"", std::nullopt, "Failed to start transcription", then_ping},
    };
    engine_ready().store(true);  // a ready engine is asked at once, without a ping first
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedEngine engine(Replies{{"transcribe", c.reply}});
        use_engine(engine);
        auto result = call("transcribe_audio", {{"file_path", "/a.wav"}});
        ASSERT_TRUE(answered_or_refused(result, c.answer, c.error));
        EXPECT_EQ(engine.commands(), c.commands);
    }
    EXPECT_TRUE(host_.records().empty());
    EXPECT_FALSE(engine_pid().has_value());
}

TEST_F(RecognitionTest, a_dead_engine_is_restarted_once_and_asked_again) {
    struct Case {
        std::string replacement;  // scenario of the engine started in place of the dead one
        std::optional<Json> answer;
        std::string error;
        bool ready_after;
        EngineStartTiming start;
    };
    const Json restarted{{"_streaming", true}, {"_engine_restarted", true}, {"task_id", 1}};
    const Case cases[] = {
        {"ok", restarted, "", true, kPatientStart},
        {"busy", std::nullopt, "Failed to start transcription after engine restart", true, kPatientStart},
        // Still starting when the fixed checks end: the restart waits for it and keeps the job.
        {"late_listen", restarted, "", true, kShortChecksPatientWait},
        // Lost only when no engine comes up: one that ends, or never answers within the wait.
        {"exit_early", std::nullopt, "Failed to restart engine", false, kShortChecksPatientWait},
        {"never_bind", std::nullopt, "Failed to restart engine", false, kShortStart},
    };
    // Longer than the fixed checks of kShortChecksPatientWait (5 x 50 ms) whatever the machine.
    home_.env().set("VOXLOOM_FAKE_ENGINE_DELAY_S", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "ok");
        set_engine_start_timing(kPatientStart);
        engine_ready().store(false);
        ASSERT_TRUE(ensure_engine_running());
        const pid_t dead = engine_pid().value();
        kill_engine();  // the engine is gone while the program still believes it ready
        ASSERT_TRUE(engine_ready().load());
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", c.replacement);
        set_engine_start_timing(c.start);
        RecordingHost host;
        auto result = vt::call_body(bodies_, state_, host, "transcribe_audio", {{"file_path", "/a.wav"}});
        ASSERT_TRUE(answered_or_refused(result, c.answer, c.error));
        const Json restarting{{"event", "engine-restarting"},
                              {"payload", {{"reason", "engine_unresponsive"}, {"retry", true}}}};
        EXPECT_EQ(host.records(), std::vector<Json>{restarting});
        EXPECT_EQ(engine_ready().load(), c.ready_after);
        ASSERT_TRUE(engine_pid().has_value());
        EXPECT_NE(*engine_pid(), dead);
        kill_engine();
    }
}

TEST_F(RecognitionTest, an_engine_that_cannot_start_is_reported_by_each_start_command) {
    struct Case {
        std::string command;
        std::optional<Json> answer;
        std::string error;
    };
    const Case cases[] = {
        {"transcribe_audio", std::nullopt, "Engine failed to start"},
        {"start_mic_recording", Json{{"_streaming", false}, {"error", "引擎启动失败"}}, ""},
    };
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "never_bind");
    set_engine_start_timing(kShortStart);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Json args = Json::object();
        if (c.command == "transcribe_audio") args["file_path"] = "/a.wav";
        auto result = call(c.command, args);
        ASSERT_TRUE(answered_or_refused(result, c.answer, c.error));
        EXPECT_FALSE(engine_ready().load());
        kill_engine();
    }
    EXPECT_TRUE(host_.records().empty());
}

TEST_F(RecognitionTest, polls_count_a_crashed_engine_to_its_end) {
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "crash");
    ASSERT_EQ(answer("transcribe_audio", {{"file_path", "/a.wav"}}), (Json{{"_streaming", true}, {"task_id", 1}}));
    EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 1}}),
              expected_poll(Json::array({chunk("hello")}), false, 50, nullptr, nullptr));

    // The second poll makes the engine exit without a reply; nothing answers from then on.
    // The job is declared crashed at the third dead poll, but the program knows the engine
    // gone from the first request its port refuses (the next caller that needs one starts
    // it). An engine still exiting may take a connection before it is gone: the polls after
    // the second come once its port refuses.
    struct Step {
        Json answer;
        unsigned failures;
    };
    const Step steps[] = {{kUnreachable, 1}, {kUnreachable, 2}, {kCrashed, 3}, {kCrashed, 4}};
    log::Capture capture;
    int poll = 2;
    for (const auto& step : steps) {
        SCOPED_TRACE("poll " + std::to_string(poll));
        EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 1}}), step.answer);
        EXPECT_EQ(engine_ping_failures().load(), step.failures);
        if (poll++ == 2) {
            ASSERT_TRUE(vt::eventually([&] {
                line_client::ExchangeLimits limits;
                limits.connect_timeout = 2s;
                limits.read_timeout = 2s;
                return line_client::exchange_line(engine_port_.port(), "{}", limits).stage == line_client::ExchangeStage::Connect;
            }));
        } else {
            EXPECT_FALSE(engine_ready().load());
        }
    }
    EXPECT_EQ(capture.count(log::Level::Warn, "[Voxloom] engine ping failed 3 times in a row, declared dead"), 1u);
    EXPECT_EQ(capture.count(log::Level::Warn, "Poll: engine is dead, reporting task error"), 2u);
    {
        SCOPED_TRACE("a long outage");
        engine_ping_failures().store(255);  // the count holds at its top instead of wrapping to 0
        EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 1}}), kCrashed);
        EXPECT_EQ(engine_ping_failures().load(), 255u);
    }

    // The next transcription starts a fresh engine, which clears the count.
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "ok");
    EXPECT_EQ(answer("transcribe_audio", {{"file_path", "/a.wav"}}), (Json{{"_streaming", true}, {"task_id", 1}}));
    EXPECT_EQ(engine_ping_failures().load(), 0u);
    EXPECT_TRUE(host_.records().empty());
}

TEST_F(RecognitionTest, a_poll_that_times_out_on_a_live_engine_keeps_the_job_running) {
    ScriptedEngine engine(Replies{{"poll", "{\"done\":true}"}});
    engine.set_poll_delay(1500ms);  // longer than the poll's read time-out of 1 s
    use_engine(engine);
    engine_ready().store(true);
    engine_ping_failures().store(2);

    EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 4}}), kUnreachable);
    EXPECT_EQ(engine_ping_failures().load(), 0u);

    // Once the ping finds it dead the count starts again from one.
    engine.set_alive(false);
    EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", 4}}), kUnreachable);
    EXPECT_EQ(engine_ping_failures().load(), 1u);
    EXPECT_TRUE(engine_ready().load());
    EXPECT_EQ(engine.commands(), (std::vector<std::string>{"poll", "ping", "poll", "ping"}));
}

TEST_F(RecognitionTest, poll_replies_fill_the_poll_result) {
    struct Case {
        std::string reply;
        Json transcription;  // the dictation poll answers the same without a progress
    };
    const Case cases[] = {
        {R"({"chunks":["a",{"text":"b","type":"partial"},{"text":""},{"type":"x"},{"text":3},7,null,""],)"
         R"("done":true,"progress":42,"error":"e","error_code":"c","final":{"text":"ab"}})",
         expected_poll(Json::array({chunk("a"), chunk("b", "partial"), chunk("")}), true, 42, "e", "c",
                     Json{{"text", "ab"}})},
        {R"({"chunks":"a","done":"yes","progress":42.5,"final":[1,"x"]})",
         expected_poll(Json::array(), false, 0, nullptr, nullptr, Json::array({1, "x"}))},
        {R"({"progress":"50","error":5,"error_code":null})", expected_poll(Json::array(), false, 0, nullptr, nullptr)},
        // The provisional text of a running job; an ended job has none.
        {R"({"chunks":["a"],"partial":" b c","done":false})",
         expected_poll(Json::array({chunk("a")}), false, 0, nullptr, nullptr, nullptr, " b c")},
        {R"({"partial":" b","done":true})", expected_poll(Json::array(), true, 0, nullptr, nullptr)},
        {R"({"partial":7})", expected_poll(Json::array(), false, 0, nullptr, nullptr)},
        {R"({"progress":4294967346})", expected_poll(Json::array(), false, 2147483647, nullptr, nullptr)},
        {R"({"progress":18446744073709551615})", expected_poll(Json::array(), false, 0, nullptr, nullptr)},
        {R"({"progress":-7})", expected_poll(Json::array(), false, -7, nullptr, nullptr)},
        {"[1,2]", expected_poll(Json::array(), false, 0, nullptr, nullptr)},
        {"\"done\"", expected_poll(Json::array(), false, 0, nullptr, nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ScriptedEngine engine(Replies{{"poll", c.reply}, {"poll_mic", c.reply}});
        use_engine(engine);
        EXPECT_EQ(answer("poll_transcribe_chunks", {{"task_id", -1}}), c.transcription);
        Json dictation = c.transcription;
        dictation["progress"] = nullptr;
        EXPECT_EQ(answer("poll_mic_result", {{"task_id", -1}}), dictation);
        EXPECT_EQ(engine.last_request(),
                  (Json{{"auth_token", auth_token()}, {"command", "poll_mic"}, {"task_id", -1}}));
    }
}

TEST_F(RecognitionTest, dictation_restarts_a_missing_engine_then_polls_and_stops) {
    // Nothing listens yet: the first request gets no reply, the engine is started and
    // the request sent again.
    EXPECT_EQ(answer("start_mic_recording"), (Json{{"_streaming", true}, {"task_id", 1}}));
    EXPECT_TRUE(engine_ready().load());
    EXPECT_EQ(answer("poll_mic_result", {{"task_id", 1}}),
              expected_poll(Json::array({chunk("hello")}), false, nullptr, nullptr, nullptr));

    const Json stopped = answer("stop_mic_recording", {{"task_id", 1}});
    EXPECT_EQ(stopped.value("success", false), true) << stopped.dump();
    EXPECT_EQ(stopped.at("final").value("text", ""), "hello world") << stopped.dump();
    // The stopped job is gone: the page's next poll ends it.
    EXPECT_EQ(answer("poll_mic_result", {{"task_id", 1}}),
              expected_poll(Json::array(), true, nullptr, "Task not found", "task_not_found"));
    EXPECT_TRUE(host_.records().empty());
}

TEST_F(RecognitionTest, dictation_start_replies_are_judged) {
    struct Case {
        std::string reply;
        Json answer;
        std::vector<std::string> commands;
    };
    const std::vector<std::string> once{"start_mic_stream"};
    const Case cases[] = {
        {R"({"success":true,"task_id":5})", Json{{"_streaming", true}, {"task_id", 5}}, once},
        {R"({"success":true})", Json{{"_streaming", true}, {"task_id", 0}}, once},
        {R"({"success":true,"task_id":"5"})", Json{{"_streaming", true}, {"task_id", 0}}, once},
        {R"({"success":false})", Json{{"_streaming", false}, {"error", "Failed to start mic"}}, once},
        {R"({"success":1,"error":7})", Json{{"_streaming", false}, {"error", "Failed to start mic"}}, once},
        {R"({"success":false,"error":"Engine not responding"})",
         Json{{"_streaming", false}, {"error", "Engine not responding"}}, once},
    };
    std::int64_t last_seq = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        engine_ready().store(false);
        ScriptedEngine engine(Replies{{"start_mic_stream", c.reply}});
        use_engine(engine);
        EXPECT_EQ(answer("start_mic_recording"), c.answer);
        EXPECT_EQ(engine.commands(), c.commands);
        // Each start is named by an id of its own, and counted after every earlier one.
        const Json sent = engine.last_request();
        ASSERT_TRUE(sent.contains("start_id")) << sent.dump();
        EXPECT_TRUE(sent.at("start_id").is_string() && !sent.at("start_id").get<std::string>().empty()) << sent.dump();
        ASSERT_TRUE(sent.contains("start_seq") && sent.at("start_seq").is_number_integer()) << sent.dump();
        EXPECT_GT(sent.at("start_seq").get<std::int64_t>(), last_seq) << sent.dump();
        last_seq = sent.at("start_seq").get<std::int64_t>();
    }
    EXPECT_FALSE(engine_pid().has_value());
}

// A start the engine took but did not answer in time may still be served: the engine was
// only held back. It is given up, never sent again, and the engine is told by the start's
// id, so that it captures nothing for it when it serves it late.
TEST_F(RecognitionTest, a_dictation_start_the_engine_took_without_an_answer_is_given_up_and_never_sent_again) {
    struct Case {
        std::string name;
        std::string reply;
        Delays delays;
    };
    const Case cases[] = {
        {"closed without a reply", "", {}},
        {"answered after the wait", R"({"success":true,"task_id":4})", {{"start_mic_stream", 4s}}},
    };
    std::vector<std::string> start_ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_ready().store(true);
        ScriptedEngine engine(Replies{{"start_mic_stream", c.reply}, {"abandon_mic_stream", R"({"success":true,"task_id":4})"}},
                              true, c.delays);
        use_engine(engine);
        EXPECT_EQ(answer("start_mic_recording"), (Json{{"_streaming", false}, {"error", "Engine not responding"}}));
        EXPECT_FALSE(engine_ready().load());
        ASSERT_TRUE(vt::eventually([&] { return engine.commands().size() >= 2; }, 60s)) << ::testing::PrintToString(engine.commands());
        EXPECT_EQ(engine.commands(), (std::vector<std::string>{"start_mic_stream", "abandon_mic_stream"}));
        const std::string start_id = engine.requests_of("start_mic_stream").at(0).value("start_id", "");
        EXPECT_FALSE(start_id.empty());
        EXPECT_EQ(engine.requests_of("abandon_mic_stream").at(0),
                  (Json{{"auth_token", auth_token()}, {"command", "abandon_mic_stream"}, {"start_id", start_id}}));
        start_ids.push_back(start_id);
    }
    EXPECT_NE(start_ids.at(0), start_ids.at(1));
    EXPECT_FALSE(engine_pid().has_value());
}

// A dictation the page gives up on when the engine stops answering is given up on the
// engine's side too, by its start's id when this program started it, else by its task id:
// an engine that was only held back would otherwise capture on for nobody once it goes on.
TEST_F(RecognitionTest, a_dictation_ended_for_an_engine_that_stopped_answering_is_given_up_on_the_engine) {
    ScriptedEngine engine(Replies{{"start_mic_stream", R"({"success":true,"task_id":6})"},
                                  {"abandon_mic_stream", R"({"success":true,"task_id":6})"}},
                          /*alive=*/false);
    use_engine(engine);
    EXPECT_EQ(answer("start_mic_recording"), (Json{{"_streaming", true}, {"task_id", 6}}));
    const std::string start_id = engine.requests_of("start_mic_stream").at(0).value("start_id", "");
    for (const std::int64_t task_id : {6, 11}) {
        SCOPED_TRACE(task_id);
        EXPECT_EQ(answer("poll_mic_result", {{"task_id", task_id}}),
                  expected_poll(Json::array(), true, nullptr, "Engine not responding", "engine_unreachable"));
    }
    ASSERT_TRUE(vt::eventually([&] { return engine.requests_of("abandon_mic_stream").size() >= 2; }, 60s));
    // Each is told on a thread of its own: in either order.
    std::set<std::string> abandoned;
    for (Json request : engine.requests_of("abandon_mic_stream")) {
        request.erase("auth_token");
        abandoned.insert(request.dump());
    }
    EXPECT_EQ(abandoned, (std::set<std::string>{Json{{"command", "abandon_mic_stream"}, {"start_id", start_id}}.dump(),
                                                Json{{"command", "abandon_mic_stream"}, {"task_id", 11}}.dump()}));
}

TEST_F(RecognitionTest, a_dictation_poll_without_reply_ends_the_job_only_on_a_dead_engine) {
    struct Case {
        std::string name;
        std::optional<bool> alive;  // nothing: no engine listens at all
        bool done;
    };
    const Case cases[] = {{"live engine", true, false}, {"engine says not running", false, true}, {"no engine", std::nullopt, true}};
    engine_ping_failures().store(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScriptedEngine> engine;
        if (c.alive) engine.emplace(Replies{}, *c.alive);
        use_engine(engine);
        EXPECT_EQ(answer("poll_mic_result", {{"task_id", 3}}),
                  expected_poll(Json::array(), c.done, nullptr, "Engine not responding", "engine_unreachable"));
        EXPECT_EQ(engine_ping_failures().load(), 1u);  // the count is the transcription poll's
    }
}

TEST_F(RecognitionTest, dictation_stop_passes_the_engine_reply_through) {
    struct Case {
        std::optional<std::string> reply;  // nothing: no engine listens
        Json answer;
    };
    const Case cases[] = {
        {R"({"odd":[1,2]})", Json{{"odd", {1, 2}}}},
        {R"({"success":false,"error":"Task not found"})", Json{{"success", false}, {"error", "Task not found"}}},
        {"not json", Json{{"success", false}, {"error", "Engine not responding"}}},
        {std::nullopt, Json{{"success", false}, {"error", "Engine not responding"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.value_or("<no engine>"));
        std::optional<ScriptedEngine> engine;
        if (c.reply) engine.emplace(Replies{{"stop_mic_stream", *c.reply}});
        use_engine(engine);
        EXPECT_EQ(answer("stop_mic_recording", {{"task_id", 9}}), c.answer);
        if (engine) {
            EXPECT_EQ(engine->last_request(),
                      (Json{{"auth_token", auth_token()}, {"command", "stop_mic_stream"}, {"task_id", 9}}));
        }
    }
    EXPECT_FALSE(engine_pid().has_value());
}

// An engine killed from outside leaves the program believing it ready. Whichever request
// finds nothing listening (a dictation's poll or stop, a transcription's poll, a speaker
// run, or the export itself when nothing asked since), a document export afterwards has an
// engine started and its document written.
TEST_F(RecognitionTest, an_export_after_the_engine_died_starts_one_and_writes_the_document) {
    struct Case {
        std::string road;  // the request that meets the dead engine first; "" for none
        std::string format;
    };
    const Case cases[] = {
        {"", "docx"},
        {"poll_mic_result", "pdf"},
        {"stop_mic_recording", "docx"},
        {"poll_transcribe_chunks", "pdf"},
        {"diarize_audio", "docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road.empty() ? "nothing asked" : c.road);
        EXPECT_EQ(answer("start_mic_recording"), (Json{{"_streaming", true}, {"task_id", 1}}));
        ASSERT_TRUE(engine_ready().load());
        const pid_t dead = engine_pid().value();
        ASSERT_EQ(::kill(dead, SIGKILL), 0);
        // Its port refuses once it is gone, asked here past the program's own requests.
        ASSERT_TRUE(vt::eventually([&] {
            line_client::ExchangeLimits limits;
            limits.connect_timeout = 2s;
            limits.read_timeout = 2s;
            return line_client::exchange_line(engine_port_.port(), "{}", limits).stage == line_client::ExchangeStage::Connect;
        }));
        if (!c.road.empty()) {
            Json args{{"task_id", 1}};
            if (c.road == "diarize_audio") args = Json{{"audio_path", "/a.wav"}};
            (void)call(c.road, args);
        }

        const fs::path chosen = home_.home() / ("after-" + std::to_string(dead) + "." + c.format);
        RecordingHost host;
        ASSERT_TRUE(host.add_dialog_answers(Json::array({chosen.string()})));
        std::string failure;
        EXPECT_EQ(save_file(host, {"the dictated words", c.format, chosen.filename().string(), std::nullopt}, &failure),
                  chosen.string())
            << failure;
        EXPECT_EQ(vt::read_file(chosen), "the dictated words");
        EXPECT_TRUE(engine_ready().load());
        ASSERT_TRUE(engine_pid().has_value());
        EXPECT_NE(*engine_pid(), dead);
        kill_engine();
    }
}

TEST_F(RecognitionTest, diarization_sends_both_counts_and_passes_the_reply_through) {
    struct Case {
        Json args;
        Json min_speakers;
        Json max_speakers;
    };
    const Case cases[] = {
        {{{"audio_path", "/a b.wav"}}, nullptr, nullptr},
        {{{"audio_path", "/a b.wav"}, {"min_speakers", 2}, {"max_speakers", 4}}, 2, 4},
        {{{"audio_path", "/a b.wav"}, {"max_speakers", 3}}, nullptr, 3},
    };
    const std::string refusal = R"({"error":"cannot read the file","success":false})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        ScriptedEngine engine(Replies{{"diarize_audio", refusal}});
        use_engine(engine);
        // The engine's own failure is the command's answer, not a rejected call.
        EXPECT_EQ(answer("diarize_audio", c.args), *json::parse(refusal));
        EXPECT_EQ(engine.commands(), std::vector<std::string>{"diarize_audio"});
        EXPECT_EQ(engine.last_request(), (Json{{"auth_token", auth_token()},
                                               {"command", "diarize_audio"},
                                               {"audio_path", "/a b.wav"},
                                               {"min_speakers", c.min_speakers},
                                               {"max_speakers", c.max_speakers}}));
    }
}

TEST_F(RecognitionTest, diarization_without_an_answer_fails_and_starts_no_engine) {
    struct Case {
        std::optional<std::string> reply;  // nothing: no engine listens
    };
    const Case cases[] = {{std::nullopt}, {"this is not json"}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.value_or("<no engine>"));
        std::optional<ScriptedEngine> engine;
        if (c.reply) engine.emplace(Replies{{"diarize_audio", *c.reply}});
        use_engine(engine);
        auto result = call("diarize_audio", {{"audio_path", "/a.wav"}});
        ASSERT_FALSE(result.ok()) << result.value().dump();
        EXPECT_EQ(result.error(), "engine not responding (diarize timeout)");
        if (engine) {
            EXPECT_EQ(engine->commands(), std::vector<std::string>{"diarize_audio"});
        }
    }
    EXPECT_FALSE(engine_pid().has_value());
    EXPECT_FALSE(engine_ready().load());
}
