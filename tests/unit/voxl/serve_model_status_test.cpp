// The model checks of voxl serve's "/health", "/v1/models" and uploads: requests that come
// together share one check instead of starting a Python each, a check that never ends does
// not hold them, one that runs out of their time goes by the last answer found, and its own
// answer, when it comes, is there for the requests after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <future>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/config.h"
#include "common/json.h"
#include "support/eventually.h"
#include "support/test_env.h"
#include "voxl/serve/http_response.h"
#include "voxl/serve/routes.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_endpoint.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

// The limit of a check that must answer, however busy the machine running the tests.
constexpr std::chrono::milliseconds kAllTheTimeItNeeds = std::chrono::minutes(10);

// A model downloader that writes "start" and "end" to its log around each run, and stays
// a moment in between, so that runs at the same time would show as interleaved lines.
constexpr const char* kLoggingDownloader = R"(import json, os, sys, time
log = os.environ["FAKE_DOWNLOADER_LOG"]
def note(word):
    with open(log, "a") as f:
        f.write(word + "\n")
note("start")
time.sleep(0.2)
if sys.argv[1] == "check-all":
    print(json.dumps({"results": {"x_asr_zh_en": {"all_exist": True}}}))
else:
    print(json.dumps({"all_exist": False, "files": {}}))
note("end")
)";

TEST(serve_model_status, requests_that_come_together_share_one_check) {
    vt::FakeHome home;
    const fs::path engine = home.home() / "engine";
    const fs::path log = home.home() / "downloader.log";
    vt::write_file(engine / "model_downloader.py", kLoggingDownloader);
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    home.env().set("FAKE_DOWNLOADER_LOG", log.string());
    voxl::serve::ServeSettings settings;
    settings.default_model = "x_asr_zh_en_160ms";  // not installed: only shared, never kept as installed
    settings.model_check_limit = kAllTheTimeItNeeds;
    // However slowly the machine lets the clients arrive, they come within the time an
    // answer is shared.
    settings.any_answer_kept = kAllTheTimeItNeeds;

    struct Case {
        const char* route;
        std::function<std::string()> body;
        std::string expected;
    };
    const Case cases[] = {
        {"/v1/models", [&] { return voxl::serve::models_body(settings); }, ""},
        {"/health", [&] { return voxl::serve::health_body(settings); },
         R"({"model":"x_asr_zh_en_160ms","model_installed":false,"service":"voxl","status":"ok"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        fs::remove(log);
        constexpr int kClients = 32;
        std::latch together(kClients);
        std::vector<std::string> bodies(kClients);
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                together.arrive_and_wait();
                bodies[i] = c.body();
            });
        for (std::thread& client : clients) client.join();

        for (const std::string& body : bodies) EXPECT_EQ(body, bodies.front());
        if (!c.expected.empty()) {
            EXPECT_EQ(bodies.front(), c.expected);
        }
        const auto listed = voxloom::json::parse(bodies.front());
        ASSERT_TRUE(listed) << bodies.front();
        if (listed->contains("data")) {
            EXPECT_EQ(listed->at("data")[0].at("installed"), true);
            EXPECT_EQ(listed->at("data")[1].at("installed"), false);
        }
        // The runs never overlap, and the clients shared them.
        std::istringstream lines(vt::read_file(log));
        std::vector<std::string> words;
        for (std::string word; std::getline(lines, word);) words.push_back(word);
        for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], i % 2 == 0 ? "start" : "end") << i;
        EXPECT_LE(words.size(), 4u) << "more than two checks for " << kClients << " requests at once";
    }
}

// A model downloader that finds the main model installed when its models root holds a file
// named after it.
constexpr const char* kRootDownloader = R"(import json, os, sys
there = os.path.exists(os.path.join(os.environ["VOXLOOM_MODELS_ROOT"], "x_asr_zh_en"))
if sys.argv[1] == "check-all":
    print(json.dumps({"results": {"x_asr_zh_en": {"all_exist": there}}}))
else:
    print(json.dumps({"all_exist": there, "files": {}}))
)";

TEST(serve_model_status, a_models_root_set_while_the_server_runs_is_asked_afresh) {
    struct Case {
        const char* route;
        std::function<std::string(const voxl::serve::ServeSettings&)> body;
        std::function<voxloom::Json(const voxloom::Json&)> installed;
    };
    const Case cases[] = {
        {"/v1/models", voxl::serve::models_body, [](const voxloom::Json& body) { return body.at("data")[0].at("installed"); }},
        {"/health", voxl::serve::health_body, [](const voxloom::Json& body) { return body.at("model_installed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        vt::FakeHome home;
        const fs::path engine = home.home() / "engine";
        vt::write_file(engine / "model_downloader.py", kRootDownloader);
        home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
        home.env().unset("VOXLOOM_MODELS_ROOT");  // the root is chosen as a user's is
        vt::write_file(engine / "models" / "x_asr_zh_en", "");  // the engine folder's root has it
        voxl::serve::ServeSettings settings;
        settings.model_check_limit = kAllTheTimeItNeeds;
        const auto installed = [&] {
            const std::string body = c.body(settings);
            const auto parsed = voxloom::json::parse(body);
            EXPECT_TRUE(parsed) << body;
            return parsed ? c.installed(*parsed) : voxloom::Json();
        };
        EXPECT_EQ(installed(), true);
        // What `voxl models path set` does from another process while the server runs.
        fs::create_directories(home.home() / "other models");
        ASSERT_TRUE(voxloom::config::save_models_root(home.home() / "other models"));
        EXPECT_EQ(installed(), false);
        ASSERT_TRUE(voxloom::config::clear_models_root());
        EXPECT_EQ(installed(), true);
    }
}

// A model downloader that notes its process id and never ends.
constexpr const char* kStalledDownloader = R"(import os, time
with open(os.environ["FAKE_DOWNLOADER_LOG"], "a") as f:
    f.write(str(os.getpid()) + "\n")
while True:
    time.sleep(60)
)";

TEST(serve_model_status, a_check_that_never_ends_counts_as_failed_and_is_ended_at_its_cap) {
    vt::FakeHome home;
    const fs::path engine = home.home() / "engine";
    const fs::path log = home.home() / "downloader.log";
    vt::write_file(engine / "model_downloader.py", kStalledDownloader);
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    home.env().set("FAKE_DOWNLOADER_LOG", log.string());
    voxl::serve::ServeSettings settings;
    settings.default_model = "x_asr_zh_en_160ms";
    settings.model_check_limit = std::chrono::milliseconds(300);
    settings.model_check_cap = std::chrono::seconds(1);

    struct Case {
        const char* route;
        std::function<std::string()> body;
        std::string expected;
    };
    const Case cases[] = {
        {"/health", [&] { return voxl::serve::health_body(settings); },
         R"({"model":"x_asr_zh_en_160ms","model_installed":false,"service":"voxl","status":"ok"})"},
        {"/v1/models", [&] { return voxl::serve::models_body(settings); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        fs::remove(log);
        // Several requests at once; each is answered although no check ever ends by itself
        // (a request still waiting after a minute would wait for ever).
        constexpr int kClients = 4;
        std::vector<std::shared_ptr<std::promise<std::string>>> answers;
        for (int i = 0; i < kClients; ++i) {
            auto answer = std::make_shared<std::promise<std::string>>();
            answers.push_back(answer);
            std::thread([answer, body = c.body] { answer->set_value(body()); }).detach();
        }
        for (const auto& answer : answers) {
            auto future = answer->get_future();
            ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "still waiting";
            const std::string body = future.get();
            if (!c.expected.empty()) {
                EXPECT_EQ(body, c.expected);
                continue;
            }
            const auto listed = voxloom::json::parse(body);
            ASSERT_TRUE(listed) << body;
            for (const auto& model : listed->at("data")) EXPECT_EQ(model.at("installed"), false) << model;
        }
        // Every check that got as far as starting has been ended, at its cap.
        std::istringstream pids(vt::read_file(log));
        for (pid_t pid; pids >> pid;)
            EXPECT_TRUE(vt::eventually([pid] { return ::kill(pid, 0) != 0; }, std::chrono::seconds(20))) << pid;
    }
}

// A model downloader whose runs answer in turn as FAKE_DOWNLOADER_ANSWERS lists them, one
// word each: "installed", "missing", "stall" (never ends), or "slow" (answers installed,
// 2 s after it starts: longer than the tests let a request wait); the last word stands for
// every run after. It counts its runs in its log.
constexpr const char* kScriptedDownloader = R"(import json, os, sys, time
log = os.environ["FAKE_DOWNLOADER_LOG"]
with open(log, "a") as f:
    f.write(" ".join(sys.argv[1:]) + "\n")
with open(log) as f:
    run = sum(1 for _ in f)
answers = os.environ["FAKE_DOWNLOADER_ANSWERS"].split(",")
answer = answers[min(run, len(answers)) - 1]
while answer == "stall":
    time.sleep(60)
if answer == "slow":
    time.sleep(2)
    answer = "installed"
there = answer == "installed"
if sys.argv[1] == "check-all":
    print(json.dumps({"results": {"x_asr_zh_en": {"all_exist": there}}}))
else:
    print(json.dumps({"all_exist": there, "files": {} if there else {"a.bin": {"status": "missing"}}}))
)";

// A place of its own (nothing kept from another case) whose downloader answers `answers`.
struct ScriptedPlace {
    explicit ScriptedPlace(const char* answers) {
        vt::write_file(engine / "model_downloader.py", kScriptedDownloader);
        home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
        home.env().set("FAKE_DOWNLOADER_LOG", log.string());
        home.env().set("FAKE_DOWNLOADER_ANSWERS", answers);
    }
    std::size_t runs() const {
        const std::string lines = vt::read_file(log);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    }
    vt::FakeHome home;
    fs::path engine = home.home() / "engine";
    fs::path log = home.home() / "downloader.log";
};

// What a request meets: "/health" and "/v1/models" say whether the model is installed; an
// upload is let through ("transcribed") or refused with a response, and asked to come back
// when the server cannot tell.
struct Route {
    const char* name;
    std::function<std::string(const voxl::serve::ServeSettings&)> ask;
    std::string when_installed;
    std::string when_not;
};

std::string installed_in(const std::string& body, const char* member) {
    const auto parsed = voxloom::json::parse(body);
    if (!parsed) return "unreadable: " + body;
    const voxloom::Json value = parsed->contains("data") ? parsed->at("data")[0].at(member) : parsed->at(member);
    return value == true ? "installed" : "not installed";
}

std::vector<Route> routes() {
    return {
        {"/health", [](const auto& settings) { return installed_in(voxl::serve::health_body(settings), "model_installed"); },
         "installed", "not installed"},
        {"/v1/models", [](const auto& settings) { return installed_in(voxl::serve::models_body(settings), "installed"); },
         "installed", "not installed"},
        {"upload",
         [](const auto& settings) { return voxl::serve::model_refusal("x_asr_zh_en", settings).value_or("transcribed"); },
         "transcribed",
         voxl::serve::busy_response("could not check in time whether model 'x_asr_zh_en' is installed; try again later")},
    };
}

TEST(serve_model_status, a_check_that_runs_out_of_time_goes_by_the_last_answer_found_there) {
    struct Case {
        const char* answers;    // of the downloader's runs
        int answered_runs;      // asked with all the time they need
        bool installed_after_a_stall;
    };
    const Case cases[] = {
        {"stall", 0, false},                    // nothing known: the server cannot tell
        {"installed,stall", 1, true},           // the answer found a moment ago stands
        {"installed,installed,stall", 2, true},
        {"installed,missing,stall", 2, false},  // a later answer ended it
    };
    for (const Route& route : routes()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(route.name) + " after " + c.answers);
            ScriptedPlace place(c.answers);
            // Every request checks again: nothing is given from an earlier answer by its age.
            voxl::serve::ServeSettings settings;
            settings.installed_answer_kept = std::chrono::milliseconds(0);
            settings.any_answer_kept = std::chrono::milliseconds(0);
            settings.model_check_limit = kAllTheTimeItNeeds;
            for (int run = 0; run < c.answered_runs; ++run) route.ask(settings);
            // A machine so busy that no check answers in time. The check that stalls is
            // ended soon, so that the next case does not wait for its turn long.
            settings.model_check_limit = std::chrono::milliseconds(300);
            settings.model_check_cap = std::chrono::seconds(1);
            EXPECT_EQ(route.ask(settings), c.installed_after_a_stall ? route.when_installed : route.when_not);
        }
    }
}

TEST(serve_model_status, a_check_that_answers_after_its_requests_stopped_waiting_answers_the_next) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        ScriptedPlace place("slow");
        voxl::serve::ServeSettings settings;
        // Every check takes longer than a request waits for it, as on a machine busy for good.
        settings.model_check_limit = std::chrono::milliseconds(300);
        // However slowly the machine lets the test ask again, the answer is still there.
        settings.any_answer_kept = kAllTheTimeItNeeds;
        EXPECT_EQ(route.ask(settings), route.when_not);
        // The check goes on, and once it answers the requests after it have their answer.
        std::string answer;
        EXPECT_TRUE(vt::eventually([&] { return (answer = route.ask(settings)) == route.when_installed; },
                                   std::chrono::seconds(60)))
            << answer;
        // They all waited for the one check instead of starting their own.
        EXPECT_EQ(place.runs(), 1u);
    }
}

}  // namespace
