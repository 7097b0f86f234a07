// The model manager of the desktop backend against a scripted model_downloader.py
// (tests/fixtures/fake_model_sidecar.py) in a temporary engine folder: the sidecar's
// events, the one-download-at-a-time slot, the check command, the start-up check and the
// models root commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly/command_bodies.h"
#include "app/core/app_state.h"
#include "app/core/recording_host.h"
#include "app/engine/json_line.h"
#include "app/models/model_commands.h"
#include "app/models/model_downloader_state.h"
#include "app/models/models_folder_move.h"
#include "app/models/startup_model_check.h"
#include "common/config.h"
#include "common/logging.h"
#include "support/command_runner.h"
#include "support/engine_folder.h"
#include "support/fresh_process.h"
#include "support/host_events.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// How long a scripted run may take before the test gives up waiting (a hang, not a speed
// goal).
constexpr auto kRunLimit = 60s;

// The exact refusal text that a second start_model_download, and a set_models_path that moves
// folders, give while a download holds the slot. It is compared by equality, so a change to the
// manager's wording must be made here too.
const char* const kBusy = "下载已在进行中";

// The names of the events whose names begin with `prefix`, in order.
std::vector<std::string> event_names(const RecordingHost& host, const std::string& prefix) {
    // The records are scanned in the order the host recorded them, so `.back()` on the result is
    // the latest matching event. A record without an "event" key counts as the empty name, which
    // only an empty prefix matches.
    std::vector<std::string> out;
    for (const Json& record : host.records()) {
        const std::string name = record.value("event", "");
        if (name.starts_with(prefix)) out.push_back(name);
    }
    return out;
}

// Waits until `count` events named `name` have come.
::testing::AssertionResult wait_for_events(const RecordingHost& host, const std::string& name, std::size_t count = 1) {
    // Every wait in this file shares the kRunLimit ceiling. The AssertionResult carries the
    // helper's message, so an ASSERT_TRUE on a timeout says which event never came.
    return vt::wait_for_events(host, name, count, kRunLimit);
}

// A temporary engine folder whose model_downloader.py is the scripted stand-in, a models
// root of its own, and the model manager's state and bodies for that folder.
class ModelManagerTest : public ::testing::Test {
protected:
    // Each fixture gets a fresh home, so copy_file has no existing target to clash with. The
    // manager finds the script and its models root through the variables set here. The script
    // writes its run log to the path in VOXLOOM_FAKE_SIDECAR_LOG, and a "hold" run waits on the
    // file named by VOXLOOM_FAKE_SIDECAR_RELEASE. Setting "lines" last gives tests that never pick
    // a scenario the ordinary download run.
    ModelManagerTest() {
        fs::create_directories(engine_);
        fs::copy_file(vt::fixture("fake_model_sidecar.py"), script());
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_.string());
        home_.env().set("VOXLOOM_MODELS_ROOT", models_.string());
        home_.env().set("VOXLOOM_FAKE_SIDECAR_LOG", run_log_.string());
        home_.env().set("VOXLOOM_FAKE_SIDECAR_RELEASE", release_.string());
        scenario("lines");
    }

    // This is the path the manager looks for. The missing-script tests delete it, and their
    // expected messages name it.
    fs::path script() const { return engine_ / "model_downloader.py"; }
    // A run takes the scenario set when it is started. In the hold test the held download keeps
    // running as "hold" while the migrate scenarios are set for the runs started beside it.
    void scenario(const std::string& name) { home_.env().set("VOXLOOM_FAKE_SIDECAR_SCENARIO", name); }
    // Creating the release file lets a "hold" run go on to its "complete" line and exit.
    void release_held_download() { vt::write_file(release_, "go"); }

    // Calls go through the same bodies table the program registers, with this fixture's app_state_
    // and host_, so every event a command sends lands in host_.records().
    Result<Json> call(const std::string& name, Json args = Json::object()) {
        return vt::call_body(bodies_, app_state_, host_, name, std::move(args));
    }
    // On failure this records a non-fatal failure and returns a null Json, so the comparison that
    // follows also fails and names the command.
    Json answer(const std::string& name, Json args = Json::object()) {
        auto result = call(name, std::move(args));
        EXPECT_TRUE(result.ok()) << name << ": " << result.error();
        return result.ok() ? result.value() : Json();
    }
    // An unexpected success yields "", so the comparison against the expected message fails and
    // shows the reply.
    std::string refusal(const std::string& name, Json args = Json::object()) {
        auto result = call(name, std::move(args));
        EXPECT_FALSE(result.ok()) << name << " answered " << (result.ok() ? result.value().dump() : "");
        return result.ok() ? "" : result.error();
    }

    // The arguments of each run of the script, in order.
    std::vector<Json> runs() const {
        // The log is read afresh on each call, so it holds only the runs whose lines were written
        // by then. Each line is parsed as one JSON object, with "args" as the script's argument
        // list and "models_root" as the root it was given.
        std::vector<Json> out;
        std::istringstream in(vt::read_file(run_log_));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }

    // Members are built in declaration order. home_ comes first because the paths below use
    // home_.home(). state_ needs engine_, and bodies_ comes last because model_command_bodies
    // takes state_.
    vt::FakeHome home_;
    const fs::path engine_ = home_.home() / "engine";
    const fs::path models_ = home_.home() / "models";
    const fs::path run_log_ = home_.home() / "runs.jsonl";
    const fs::path release_ = home_.home() / "release";
    ModelDownloaderState state_{engine_};
    AppState app_state_;
    RecordingHost host_;
    const CommandBodies bodies_ = model_command_bodies(state_);
};

// A line is accepted only if, once blanks are trimmed from both ends, it is exactly one JSON value
// of any kind. Scalars and arrays count, and the blanks include the Unicode spaces shown. Empty
// input, trailing text, a second value or a cut-off value give nullopt.
TEST(parse_json_line, takes_one_json_value_between_blanks) {
    struct Case {
        const char* line;
        std::optional<Json> expected;
    };
    const Case cases[] = {
        {R"(  {"type":"progress","percent":5}  )", Json{{"type", "progress"}, {"percent", 5}}},
        {"\t{\"a\":1}\r", Json{{"a", 1}}},
        {"\u3000{\"a\":1}\u00a0", Json{{"a", 1}}},  // ideographic space and no-break space are blanks
        {"[1, 2]", Json::array({1, 2})},
        {"7", Json(7)},
        {"\"text\"", Json("text")},
        {"null", Json(nullptr)},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"plain text", std::nullopt},
        {R"({"a":1} tail)", std::nullopt},
        {R"({"a":1}{"b":2})", std::nullopt},
        {R"({"a":)", std::nullopt},
        {"\xEF\xBB\xBF{\"a\":1}", std::nullopt},  // a byte-order mark is no blank
    };
    for (const Case& c : cases) {
        // The trace prints the failing line, since the cases share one loop.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse_json_line(c.line), c.expected);
    }
}

TEST_F(ModelManagerTest, download_forwards_each_json_line_then_the_exit) {
    // The capture counts the log lines written during this test, checked at the end against the
    // number of runs.
    log::Capture capture;
    // With no "model_key" argument the reply, and the script's second argument (ran[0]), carry the
    // default key x_asr_zh_en.
    EXPECT_EQ(answer("start_model_download"), (Json{{"started", true}, {"model_key", "x_asr_zh_en"}}));
    // The -exit event is sent after the run's other events, so once it is recorded the run's whole
    // output is there to compare.
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit"));

    // Every line that is JSON, whatever it holds, in order; blank and plain lines give nothing.
    const std::vector<Json> expected_events = {
        {{"type", "progress"}, {"percent", 10}, {"current", 1}, {"total", 10}, {"speed_bps", 0}, {"file", "a.bin"}},
        Json::array({1, 2}),
        Json(7),
        {{"type", "stage"}, {"stage", "download"}, {"message", "fetching"}, {"file", "a.bin"}},
        {{"type", "done"}, {"file", "a.bin"}, {"size", 10}},
        {{"type", "complete"}, {"all_ok", true}, {"model_key", "x_asr_zh_en"}},
    };
    // Only the JSON lines from stdout appear here. The stderr line comes as a -log event with
    // level "stderr" instead.
    EXPECT_EQ(vt::event_payloads(host_, "model-download-event"), expected_events);
    EXPECT_EQ(vt::event_payloads(host_, "model-download-log"),
              std::vector<Json>{(Json{{"level", "stderr"}, {"message", "warming up"}})});
    // Exit code 0 gives success true.
    EXPECT_EQ(vt::event_payloads(host_, "model-download-exit"), std::vector<Json>{(Json{{"code", 0}, {"success", true}})});
    // Checks that -exit is the last model-download event, after every -event and -log.
    EXPECT_EQ(event_names(host_, "model-download").back(), "model-download-exit");
    EXPECT_TRUE(vt::event_payloads(host_, "model-download-error").empty());

    // The slot is free again; an empty key is passed on as it is.
    EXPECT_EQ(answer("start_model_download", {{"model_key", ""}}), (Json{{"started", true}, {"model_key", ""}}));
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit", 2));
    const std::vector<Json> ran = runs();
    // Two runs, one for each start.
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0]["args"], Json::array({"download", "x_asr_zh_en"}));
    EXPECT_EQ(ran[0]["models_root"], models_.string());
    EXPECT_EQ(ran[1]["args"], Json::array({"download", ""}));
    // Each started sidecar says it is in the program's job.
    EXPECT_EQ(capture.count(log::Level::Info, "[Voxloom] Child assigned to Job Object (P0-04)"), ran.size());
}

// "success" follows the exit code alone. "no_complete" exits 0 without a "complete" line and still
// succeeds. "complete_false" exits 1 and fails.
TEST_F(ModelManagerTest, every_end_of_a_download_reaches_the_page_and_frees_the_slot) {
    struct Case {
        const char* scenario;
        Json exit;
    };
    const Case cases[] = {
        {"no_complete", {{"code", 0}, {"success", true}}},
        {"complete_false", {{"code", 1}, {"success", false}}},
        {"exit:3", {{"code", 3}, {"success", false}}},
        {"exit:255", {{"code", 255}, {"success", false}}},
        // A child ended by a signal has no exit code: minus the signal stands for it.
        {"signal:9", {{"code", -9}, {"success", false}}},
        {"signal:11", {{"code", -11}, {"success", false}}},
    };
    // host_ keeps every record across cases, so the wait counts exit events cumulatively. After
    // the nth wait, `.back()` is this case's exit.
    std::size_t runs_so_far = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(c.scenario);
        // Each start is accepted: the run before it freed the slot before its -exit event.
        EXPECT_EQ(answer("start_model_download", {{"model_key", "vad"}}), (Json{{"started", true}, {"model_key", "vad"}}));
        ASSERT_TRUE(wait_for_events(host_, "model-download-exit", ++runs_so_far));
        EXPECT_EQ(vt::event_payloads(host_, "model-download-exit").back(), c.exit);
    }
    // After the last exit nothing holds the slot.
    EXPECT_FALSE(download_running(state_));
}

TEST_F(ModelManagerTest, a_download_that_failed_tells_the_page_the_models_root_and_whether_it_can_be_written) {
    // The checks need a user other than root, because a 0555 folder stays writable for root.
    vt::as_a_user_other_than_root([&] {  // root writes into any folder
        scenario("complete_false");
        std::size_t runs_so_far = 0;
        // The first pass expects models_root_writable true and the second false. Both use
        // "complete_false", so each run sends the failed "complete" line that carries these
        // fields.
        for (const bool writable : {true, false}) {
            SCOPED_TRACE(writable ? "a root of the user's" : "a root only its owner may change (0555)");
            fs::create_directories(models_);
            // 0755 gives the owner write access and 0555 does not; the mode is set afresh before
            // each start.
            fs::permissions(models_, static_cast<fs::perms>(writable ? 0755 : 0555));
            EXPECT_EQ(answer("start_model_download", {{"model_key", "vad"}}), (Json{{"started", true}, {"model_key", "vad"}}));
            ASSERT_TRUE(wait_for_events(host_, "model-download-exit", ++runs_so_far));
            const Json complete = vt::event_payloads(host_, "model-download-event").back();
            EXPECT_EQ(complete.value("type", ""), "complete") << complete.dump();
            EXPECT_EQ(complete.value("models_root", ""), models_.string()) << complete.dump();
            // The default is the opposite of the expected value, so a missing key fails rather
            // than passing by chance.
            EXPECT_EQ(complete.value("models_root_writable", !writable), writable) << complete.dump();
        }
        // Restores the owner's write bit so the folder can be changed or removed after the test.
        fs::permissions(models_, static_cast<fs::perms>(0755));
    });
}

TEST_F(ModelManagerTest, one_download_at_a_time_and_moves_never_end_its_claim) {
    // "hold" keeps the download running until release_held_download is called, so the slot stays
    // taken through the checks below.
    scenario("hold");
    // The default false makes a missing "started" fail.
    ASSERT_TRUE(answer("start_model_download").value("started", false));
    // The first event shows the script is running and holding.
    ASSERT_TRUE(wait_for_events(host_, "model-download-event"));  // the held download is running
    EXPECT_EQ(refusal("start_model_download"), kBusy);

    // A move that reports "complete" and one that ends without it both run beside the
    // download, and neither frees the download's slot.
    scenario("migrate_complete");
    // migrate_models is accepted while the download runs. Without "model_key" it passes "all" to
    // the script, as the run list at the end shows.
    EXPECT_EQ(answer("migrate_models"), (Json{{"started", true}}));
    ASSERT_TRUE(wait_for_events(host_, "model-migrate-exit"));
    EXPECT_EQ(vt::event_payloads(host_, "model-migrate-event").front(),
              (Json{{"type", "complete"}, {"all_ok", true}, {"model_key", "all"}}));
    // A "complete" on the migrate channel does not end the download's claim.
    EXPECT_EQ(refusal("start_model_download"), kBusy);

    scenario("migrate_crash");
    EXPECT_EQ(answer("migrate_models", {{"model_key", "vad"}}), (Json{{"started", true}}));
    ASSERT_TRUE(wait_for_events(host_, "model-migrate-exit", 2));
    // "migrate_crash" ends with code 3, reported like a download exit: the code and success false.
    EXPECT_EQ(vt::event_payloads(host_, "model-migrate-exit").back(), (Json{{"code", 3}, {"success", false}}));
    EXPECT_EQ(refusal("start_model_download"), kBusy);
    // The held download has still sent no exit.
    EXPECT_TRUE(vt::event_payloads(host_, "model-download-exit").empty());

    // The download's own "complete" line frees it.
    release_held_download();
    // Once released, the download's own "complete" and exit arrive.
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit"));
    scenario("lines");
    // Back to "lines" for the next start. That start is accepted because the released download
    // gave up the slot.
    EXPECT_TRUE(answer("start_model_download").value("started", false));
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit", 2));

    // Only the migrate runs are kept, in run order: first the default key, then "vad".
    std::vector<Json> migrate_args;
    for (const Json& run : runs())
        if (run["args"][0] == "migrate") migrate_args.push_back(run["args"]);
    EXPECT_EQ(migrate_args, (std::vector<Json>{Json::array({"migrate", "all"}), Json::array({"migrate", "vad"})}));
}

TEST_F(ModelManagerTest, moving_the_models_root_waits_for_the_download) {
    scenario("hold");
    // The same held download as above, so the slot is taken while the root is changed.
    ASSERT_TRUE(answer("start_model_download").value("started", false));
    ASSERT_TRUE(wait_for_events(host_, "model-download-event"));
    const fs::path elsewhere = home_.home() / "elsewhere";
    // A model file in the current root shows whether the refused move touched anything.
    vt::write_file(models_ / "asr" / "x_asr_zh_en" / "a.bin", "12345");

    // A move is refused with the same busy text while the download runs.
    EXPECT_EQ(refusal("set_models_path", {{"path", elsewhere.string()}, {"move_existing", true}}), kBusy);
    EXPECT_TRUE(fs::exists(models_ / "asr" / "x_asr_zh_en" / "a.bin"));
    // The refused call saved no root to the config.
    EXPECT_FALSE(config::load_models_root().has_value());
    // Choosing a root without moving anything touches no folder the download writes to.
    EXPECT_EQ(answer("set_models_path", {{"path", elsewhere.string()}, {"move_existing", false}}).value("moved_dirs", 9),
              0);

    // Lets the held sidecar finish and waits for its exit, so no download is left running when the
    // fixture is destroyed.
    release_held_download();
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit"));
}

TEST_F(ModelManagerTest, a_python_that_cannot_start_gives_only_the_error_event) {
    // Counts the job log line, which should stay at zero because no child ever starts.
    log::Capture capture;
    // An embedded interpreter that is not executable is the first candidate, and fails.
    vt::write_file(engine_ / "python_embedded" / "bin" / "python3", "not a program");
    ::chmod((engine_ / "python_embedded" / "bin" / "python3").c_str(), 0644);

    for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The second start is accepted: the failed run freed the slot.
        EXPECT_TRUE(answer("start_model_download").value("started", false));
        // The attempt-th error event is awaited, so `.back()` is this attempt's message.
        ASSERT_TRUE(wait_for_events(host_, "model-download-error", attempt));
        const std::string message = vt::event_payloads(host_, "model-download-error").back().value("message", "");
        EXPECT_TRUE(message.starts_with("启动 Python 失败: ")) << message;
        EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    }
    // Only -error events are sent: no -event, -log or -exit.
    EXPECT_EQ(event_names(host_, "model-download"),
              (std::vector<std::string>{"model-download-error", "model-download-error"}));
    EXPECT_EQ(capture.count(log::Level::Info, "[Voxloom] Child assigned to Job Object (P0-04)"), 0u);

    // check_models fails with its own prefix when the interpreter cannot start.
    const std::string check = refusal("check_models");
    EXPECT_TRUE(check.starts_with("启动 sidecar 失败: ")) << check;
    // Before refusing, the check sends one empty-object result event.
    EXPECT_EQ(vt::event_payloads(host_, "model-check-result"), std::vector<Json>{Json::object()});
}

TEST_F(ModelManagerTest, a_missing_script_is_named_and_leaves_the_slot_free) {
    fs::remove(script());
    const std::string expected = "找不到 model_downloader.py: " + script().string();
    // Each of the three commands refuses up front with the same message naming the expected script
    // path.
    for (const char* command : {"start_model_download", "migrate_models", "check_models"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(refusal(command), expected);
    }
    EXPECT_TRUE(host_.records().empty());  // no event, no thread

    // With the script back, a start is accepted, showing the refused start took no slot.
    fs::copy_file(vt::fixture("fake_model_sidecar.py"), script());
    EXPECT_TRUE(answer("start_model_download").value("started", false));
    ASSERT_TRUE(wait_for_events(host_, "model-download-exit"));
}

TEST_F(ModelManagerTest, check_answers_the_first_json_line_and_sends_it) {
    struct Case {
        const char* scenario;
        Json args;
        Json expected_args;
        Json expected;
    };
    // The "corrupt" scenario's single line: one file reported "tampered", so all_exist is false.
    const Json tampered = {{"type", "check_result"},
                           {"model_key", "x_asr_zh_en"},
                           {"all_exist", false},
                           {"files", {{"model.bin", {{"status", "tampered"}}}, {"b.bin", {{"status", "ok"}}}}}};
    // "noisy" writes more than one check result. Only the first JSON line is the answer.
    const Json first_of_two = {{"type", "check_result"},
                               {"model_key", "ffmpeg"},
                               {"all_exist", false},
                               {"files", {{"a.bin", {{"status", "missing"}}}}}};
    const Case cases[] = {
        {"corrupt", Json::object(), Json::array({"check", "x_asr_zh_en"}), tampered},
        {"noisy", {{"model_key", "ffmpeg"}}, Json::array({"check", "ffmpeg"}), first_of_two},
        {"array", Json::object(), Json::array({"check", "x_asr_zh_en"}), Json::array({1, 2})},
    };
    std::size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + c.args.dump());
        scenario(c.scenario);
        // The reply and the sent event are the same value.
        EXPECT_EQ(answer("check_models", c.args), c.expected);
        EXPECT_EQ(vt::event_payloads(host_, "model-check-result").back(), c.expected);
        // Each check starts exactly one run. Without "model_key" the key passed is x_asr_zh_en.
        ASSERT_EQ(runs().size(), ++calls);
        EXPECT_EQ(runs().back()["args"], c.expected_args);
    }
}

TEST_F(ModelManagerTest, a_failed_check_is_refused_after_an_empty_result_event) {
    struct Case {
        const char* scenario;
        const char* error;
    };
    const Case cases[] = {
        {"check_fail", "sidecar 退出失败: line one\nline two\n"},
        {"no_json", "sidecar 没返回 check_result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(c.scenario);
        // Events from earlier cases stay in host_, so the count is taken before the call.
        const std::size_t before = vt::event_payloads(host_, "model-check-result").size();
        EXPECT_EQ(refusal("check_models"), c.error);
        const std::vector<Json> events = vt::event_payloads(host_, "model-check-result");
        ASSERT_EQ(events.size(), before + 1);
        // Exactly one new event per failed check, and it is an empty object.
        EXPECT_EQ(events.back(), Json::object());
    }
}

TEST_F(ModelManagerTest, startup_check_sends_each_migrate_result_then_the_check) {
    scenario("startup");
    // A zero delay lets the check start at once. The events still arrive from another thread,
    // hence the wait.
    delayed_model_check(host_, state_, StartupModelCheckTiming{0ms});
    ASSERT_TRUE(wait_for_events(host_, "model-check-result"));

    // The move ended with code 1: its results still reach the page and the check still runs.
    const std::vector<Json> expected = {
        {{"event", "model-migrate-event"},
         {"payload",
          {{"type", "migrate_result"}, {"results", {{"first", {{"moved", 1}, {"verified", 1}, {"errors", Json::array()}}}}}}}},
        {{"event", "model-migrate-event"},
         {"payload",
          {{"type", "migrate_result"},
           {"results", {{"second", {{"moved", 0}, {"verified", 0}, {"errors", Json::array()}}}}}}}},
        {{"event", "model-refresh-result"},
         {"payload",
          {{"type", "refresh_result"},
           {"model_key", "all"},
           {"results", {{"plda", {{"refreshed", {"clustering.json"}}, {"errors", Json::array()}}}}}}}},
        {{"event", "model-check-result"},
         {"payload",
          {{"type", "check_result"},
           {"model_key", "x_asr_zh_en"},
           {"all_exist", true},
           {"files", {{"a.bin", {{"status", "ok"}}}}}}}},
    };
    // The whole record list is compared, so no other event (no -exit, no -log) may appear and the
    // order is fixed.
    EXPECT_EQ(host_.records(), expected);
    std::vector<Json> args;
    for (const Json& run : runs()) args.push_back(run["args"]);
    // The sidecar runs three times in this order: migrate with the checked key, refresh for "all",
    // then check.
    EXPECT_EQ(args, (std::vector<Json>{Json::array({"migrate", "x_asr_zh_en"}), Json::array({"refresh", "all"}),
                                       Json::array({"check", "x_asr_zh_en"})}));
}

TEST_F(ModelManagerTest, refresh_reaches_the_page_only_when_it_replaced_or_failed) {
    // A refresh that found nothing to replace is logged, not sent.
    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    // The "lines" scenario's refresh replaced nothing, so no model-refresh event is sent.
    EXPECT_EQ(event_names(host_, "model-refresh"), std::vector<std::string>{});

    // One that could not replace a file is sent, and the command answers it for any key.
    scenario("refresh_fails");
    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    const std::vector<Json> sent = vt::event_payloads(host_, "model-refresh-result");
    ASSERT_EQ(sent.size(), 1u);
    // The failed file is reported under its folder key with the error text.
    EXPECT_EQ(sent[0]["results"]["plda"]["errors"], Json::array({"cannot write plda"}));
    // A key of "plda" gets the same results as the startup run.
    EXPECT_EQ(answer("refresh_model_files", {{"model_key", "plda"}})["results"], sent[0]["results"]);
    // Without "model_key" the reply names "all", and "all" is what the script was given.
    EXPECT_EQ(answer("refresh_model_files")["model_key"], "all");
    EXPECT_EQ(runs().back()["args"], Json::array({"refresh", "all"}));

    fs::remove(script());
    // refresh_model_files refuses with the same missing-script message as the other commands.
    EXPECT_EQ(refusal("refresh_model_files"), "找不到 model_downloader.py: " + script().string());
}

TEST_F(ModelManagerTest, startup_check_without_script_reports_the_broken_install) {
    fs::remove(script());
    // Unlike the commands, the startup check does not refuse. It sends a check result carrying
    // fatal_error.
    auto_check_on_startup(host_, state_, "x_asr_zh_en");
    const std::string message = "找不到模型下载器 model_downloader.py（安装包不完整）: " + script().string();
    const std::vector<Json> expected = {{{"event", "model-check-result"},
                                         {"payload",
                                          {{"all_exist", false},
                                           {"files", Json::object()},
                                           {"fatal_error", message},
                                           {"missing_count", 1},
                                           {"model_key", "x_asr_zh_en"}}}}};
    EXPECT_EQ(host_.records(), expected);
    // No run was started.
    EXPECT_TRUE(runs().empty());
}

TEST_F(ModelManagerTest, startup_check_that_fails_is_logged_not_sent) {
    struct Case {
        const char* scenario;
        log::Level level;
        const char* line;
    };
    const Case cases[] = {
        // One log line: the sidecar's line breaks are escaped.
        {"check_fail", log::Level::Error, "[ModelMgr] auto_check_on_startup: sidecar exit failed: line one\\nline two\\n"},
        {"no_json", log::Level::Warn, "[ModelMgr] auto_check_on_startup: no JSON in sidecar output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(c.scenario);
        // A capture made per case counts only that case's lines.
        log::Capture capture;
        auto_check_on_startup(host_, state_, "x_asr_zh_en");
        EXPECT_EQ(capture.count(c.level, c.line), 1u);
    }
    // Neither failure sends a check-result event.
    EXPECT_TRUE(vt::event_payloads(host_, "model-check-result").empty());
}

// The models root commands, with no root forced by the environment.
class ModelsRootTest : public ModelManagerTest {
protected:
    // With the variable unset, the root comes from the saved config or the install default. The
    // tests below save the old root through config::save_models_root.
    ModelsRootTest() { home_.env().unset("VOXLOOM_MODELS_ROOT"); }
};

TEST_F(ModelsRootTest, set_models_path_refuses_unusable_paths) {
    vt::write_file(home_.home() / "a_file", "x");
    struct Case {
        std::string path;
        std::string error_start;
    };
    // Whitespace alone counts as empty. A relative path is refused before any folder is touched.
    // An existing file is refused by name. A path below a file cannot be created.
    const Case cases[] = {
        {"   ", "路径不能为空"},
        {"relative/models", "请使用绝对路径（例如 /data/VoxloomModels）"},
        {(home_.home() / "a_file").string(), (home_.home() / "a_file").string() + " 已存在且不是目录"},
        {(home_.home() / "a_file" / "below").string(), "无法创建 " + (home_.home() / "a_file" / "below").string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string error = refusal("set_models_path", {{"path", c.path}, {"move_existing", true}});
        // Only the start is compared, because the last case ends with the system's own error text.
        EXPECT_TRUE(error.starts_with(c.error_start)) << error;
    }
    // None of the refusals saved a root.
    EXPECT_FALSE(config::load_models_root().has_value());
}

TEST_F(ModelsRootTest, set_models_path_moves_the_model_folders_it_may) {
    const fs::path old_root = home_.home() / "old";
    const fs::path new_root = home_.home() / "new";
    ASSERT_TRUE(config::save_models_root(old_root).ok());
    // Only known model folders move, and "unrelated" stays. "vad" already exists in the new root,
    // so it is skipped.
    vt::write_file(old_root / "asr" / "x_asr_zh_en" / "a.bin", "12345");
    vt::write_file(old_root / "bin" / "tool", "123");
    vt::write_file(old_root / "vad" / "vad.json", "old");
    vt::write_file(old_root / "unrelated" / "keep.txt", "x");
    vt::write_file(new_root / "vad" / "vad.json", "new");

    const Json reply = answer("set_models_path", {{"path", new_root.string()}, {"move_existing", true}});
    // moved_dirs counts asr and bin. moved_bytes is 5 + 3 = 8 from a.bin and tool. The vad clash
    // is reported as an error naming where the old folder stays.
    EXPECT_EQ(reply, (Json{{"ok", true},
                           {"new_path", new_root.string()},
                           {"old_path", old_root.string()},
                           {"moved_dirs", 2},
                           {"moved_bytes", 8},
                           {"errors", {"vad: 目标已存在，跳过（不覆盖）；旧目录留在 " + (old_root / "vad").string()}}}));
    EXPECT_EQ(vt::read_file(new_root / "asr" / "x_asr_zh_en" / "a.bin"), "12345");
    EXPECT_FALSE(fs::exists(old_root / "asr"));
    EXPECT_EQ(vt::read_file(old_root / "vad" / "vad.json"), "old");  // never merged or overwritten
    EXPECT_EQ(vt::read_file(new_root / "vad" / "vad.json"), "new");
    EXPECT_TRUE(fs::exists(old_root / "unrelated" / "keep.txt"));
    // No write-probe file is left in the new root.
    EXPECT_FALSE(fs::exists(new_root / ".voxloom_write_test"));

    const Json info = answer("get_models_path_info");
    // size_bytes is 11: a.bin 5, tool 3 and the new root's vad.json "new" 3. The old vad.json is
    // not counted. present_dirs keeps the order asr, vad, bin rather than an alphabetical one.
    EXPECT_EQ(info, (Json{{"path", new_root.string()},
                          {"default_path", (engine_ / "models").string()},
                          {"is_custom", true},
                          {"source", "custom"},
                          {"on_c_drive", false},
                          {"size_bytes", 11},
                          {"exists", true},
                          {"present_dirs", {"asr", "vad", "bin"}},
                          {"config_file", config::config_file_path().string()}}));

    // The same root again, written with a trailing separator: nothing moves.
    const Json again = answer("set_models_path", {{"path", new_root.string() + "/"}, {"move_existing", true}});
    EXPECT_EQ(again.value("moved_dirs", 9), 0);
    EXPECT_EQ(again.value("errors", Json()), Json::array());

    // Back to the default: the engine folder's models folder, which is writable here.
    EXPECT_EQ(answer("reset_models_path"), Json((engine_ / "models").string()));
    EXPECT_FALSE(config::load_models_root().has_value());
    // With no saved root the source reads "install".
    EXPECT_EQ(answer("get_models_path_info").value("source", ""), "install");
}

TEST_F(ModelsRootTest, a_root_inside_a_model_folder_is_not_copied_into_itself) {
    const fs::path old_root = home_.home() / "old";
    const fs::path new_root = old_root / "asr" / "inner";
    ASSERT_TRUE(config::save_models_root(old_root).ok());
    vt::write_file(old_root / "asr" / "x_asr_zh_en" / "a.bin", "12345");

    // The new root lies inside the old "asr" folder, so moving asr would copy a folder into
    // itself.
    const Json reply = answer("set_models_path", {{"path", new_root.string()}, {"move_existing", true}});
    ASSERT_EQ(reply.value("errors", Json()).size(), 1u) << reply.dump();
    const std::string error = reply["errors"][0].get<std::string>();
    EXPECT_TRUE(error.starts_with("asr: 搬移失败 cannot copy a folder into itself")) << error;
    // The move is refused before any copy: the source is untouched and new_root has no asr.
    EXPECT_EQ(reply.value("moved_dirs", 9), 0);
    EXPECT_EQ(vt::read_file(old_root / "asr" / "x_asr_zh_en" / "a.bin"), "12345");
    EXPECT_FALSE(fs::exists(new_root / "asr"));  // nothing was copied
}

TEST(models_folder_move, size_follows_links_but_not_in_circles) {
    vt::TempDir dir;
    const fs::path source = dir / "source";
    vt::write_file(source / "a.bin", "12345");
    vt::write_file(source / "sub" / "b.bin", "123");
    vt::write_file(dir / "outside" / "c.bin", "12");
    fs::create_directory_symlink(dir / "outside", source / "linked");
    // The directory link is followed: 5 + 3 + 2 = 10 bytes.
    EXPECT_EQ(dir_size(source), 10u);
    // A link back to the top is counted once.
    fs::create_directory_symlink(source, source / "sub" / "loop");
    // The loop back to source adds nothing, so the total stays 10.
    EXPECT_EQ(dir_size(source), 10u);
    // A missing folder sizes to 0 rather than failing.
    EXPECT_EQ(dir_size(dir / "missing"), 0u);
}

TEST_F(ModelsRootTest, folders_another_user_planted_are_copied_without_following_links_and_left_to_them) {
    // A shared root where another user made two model folders: they cannot be renamed
    // away from that user, so they are copied; a link in one ends its copy, named.
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user is made by root";
    const fs::path old_root = home_.home() / "old";
    const fs::path new_root = home_.home() / "new";
    ASSERT_TRUE(config::save_models_root(old_root).ok());
    vt::write_file(home_.home() / "secret.txt", "root's own");
    // Owner-only mode keeps the link's target readable to root alone, so its contents show whether
    // it was copied.
    fs::permissions(home_.home() / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
    vt::write_file(old_root / "asr" / "x_asr_zh_en" / "a.bin", "12345");
    fs::create_symlink(home_.home() / "secret.txt", old_root / "asr" / "x_asr_zh_en" / "b.bin");
    vt::write_file(old_root / "plda" / "clustering.json", "{}");
    for (const char* path : {"asr", "asr/x_asr_zh_en", "asr/x_asr_zh_en/a.bin", "asr/x_asr_zh_en/b.bin", "plda",
                             "plda/clustering.json"})
        ASSERT_EQ(::lchown((old_root / path).c_str(), 4343, 4343), 0) << path;

    const Json reply = answer("set_models_path", {{"path", new_root.string()}, {"move_existing", true}});
    const fs::path link = old_root / "asr" / "x_asr_zh_en" / "b.bin";
    // The link stops the asr copy with an error naming it. plda is copied, but its old folder
    // belongs to another user and stays, with the reason given.
    EXPECT_EQ(reply.value("errors", Json()),
              (Json{"asr: 搬移失败 refusing " + link.string() + ": it is a symbolic link",
                    // The user is not told to remove what is not theirs to remove.
                    "plda: 已复制到新位置；旧目录 " + (old_root / "plda").string() + " 不是你可以删除的，留在原处: refusing " +
                        (old_root / "plda").string() + ": it belongs to another user (uid 4343)"}))
        << reply.dump();
    // Neither folder counts as moved: asr failed, and plda's old folder was not removed.
    EXPECT_EQ(reply.value("moved_dirs", 9), 0);
    // symlink_status does not follow links, so this shows no link, not even a dangling one, was
    // made in the new root.
    EXPECT_FALSE(fs::exists(fs::symlink_status(new_root / "asr" / "x_asr_zh_en" / "b.bin")));
    EXPECT_EQ(vt::read_file(new_root / "plda" / "clustering.json"), "{}");
    EXPECT_EQ(vt::read_file(old_root / "plda" / "clustering.json"), "{}");
    EXPECT_TRUE(fs::is_symlink(link));
    // The link's target is unchanged.
    EXPECT_EQ(vt::read_file(home_.home() / "secret.txt"), "root's own");
}

// A models root reached through another user's link, at it or above it: a new root there is
// refused by the link's path with nothing made where it leads, and an old root there has
// nothing moved out of where it leads. (Planting as another user needs root, which CI is.)
TEST_F(ModelsRootTest, no_models_root_is_reached_through_another_users_link) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's takes root to plant";
    const fs::path victim = home_.home() / "victim";
    vt::write_file(victim / "asr" / "x_asr_zh_en" / "a.bin", "root's own");
    const fs::path theirs = home_.home() / "theirs";
    fs::create_directory_symlink(victim, theirs);
    ASSERT_EQ(::lchown(theirs.c_str(), 4343, 4343), 0);
    // Both the new-root refusal and the old-root move error end in this text, naming the link
    // rather than where it leads.
    const std::string refused = "refusing " + theirs.string() + ": it is a symbolic link of another user (uid 4343)";

    const fs::path old_root = home_.home() / "old";
    ASSERT_TRUE(config::save_models_root(old_root).ok());
    vt::write_file(old_root / "vad" / "vad.json", "old");
    // The link itself and a path below it are both refused.
    for (const fs::path& below : {theirs, theirs / "models"}) {
        SCOPED_TRACE(below.string());
        EXPECT_EQ(refusal("set_models_path", {{"path", below.string()}, {"move_existing", true}}),
                  "无法创建 " + below.string() + ": " + refused);
    }
    // Nothing was created through the link, and the old root's vad was not moved.
    EXPECT_FALSE(fs::exists(victim / "models"));
    EXPECT_FALSE(fs::exists(victim / "vad"));
    EXPECT_EQ(vt::read_file(old_root / "vad" / "vad.json"), "old");

    // Saves the link path as the old root to test the other direction.
    ASSERT_TRUE(config::save_models_root(theirs).ok());
    const Json reply = answer("set_models_path", {{"path", (home_.home() / "new").string()}, {"move_existing", true}});
    // Nothing is moved out through the link. The error is the move failure with the same link
    // refusal.
    EXPECT_EQ(reply.value("moved_dirs", 9), 0);
    EXPECT_EQ(reply.value("errors", Json()), (Json{"搬移失败 " + refused}));
    // The folder the link points to still holds its file.
    EXPECT_EQ(vt::read_file(victim / "asr" / "x_asr_zh_en" / "a.bin"), "root's own");
    EXPECT_FALSE(fs::exists(home_.home() / "new" / "asr"));
}

TEST_F(ModelManagerTest, the_program_bodies_use_the_program_state) {
    // The merged bodies of the build carry the model commands, on the state made for the
    // engine folder of VOXLOOM_ENGINE_DIR.
    const CommandBodies bodies = all_command_bodies();
    for (const char* name : {"check_models", "start_model_download", "migrate_models", "refresh_model_files",
                             "get_models_path_info",
                             "set_models_path", "reset_models_path"})
        EXPECT_TRUE(bodies.contains(name)) << name;
    // The program makes its model state once, for the engine folder it first sees: a
    // process of its own sees this case's folder first.
    vt::in_fresh_process([&] {
        // Inside the fresh process the shared state was made for this fixture's engine folder.
        EXPECT_EQ(model_downloader_state().engine_dir, engine_);
        // Set inside the process so the check it starts runs "corrupt", whose "tampered" file
        // confirms the script came from this engine folder.
        scenario("corrupt");
        const auto result = vt::call_body(bodies, app_state_, host_, "check_models");
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value()["files"]["model.bin"]["status"], "tampered");
    });
}

}  // namespace
