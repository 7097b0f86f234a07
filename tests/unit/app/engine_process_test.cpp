#include "app/engine/engine_process.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/engine_client.h"
#include "common/logging.h"
#include "common/loopback_socket.h"
#include "support/engine_folder.h"
#include "support/foreign_listener.h"
#include "support/fresh_engine_state.h"
#include "support/line_server.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Every case starts from the engine state of a fresh process (FreshEngineState).
class EngineProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_folder_ = home_.home() / "engine";
        vt::make_fake_engine_folder(engine_folder_);
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_folder_.string());
        home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(engine_port_.port()));
        // A loaded machine may take long to start Python: a generous wait (a start that works ends it early).
        set_engine_start_timing({480, 250ms});
    }
    bool pid_alive(pid_t pid) { return ::kill(pid, 0) == 0; }

    FakeHome home_;
    vt::FreshEngineState fresh_engine_;
    vt::ReservedPort engine_port_;  // the engines started here listen there
    fs::path engine_folder_;
};

// The niceness of each thread of process `pid` (the 19th field of its stat line).
std::vector<int> thread_niceness(pid_t pid) {
    std::vector<int> niceness;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);  // /proc files tell no size
        if (stat.empty()) continue;  // the thread ended meanwhile
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 17; ++i) fields >> field;  // fields 3 to 19
        niceness.push_back(std::stoi(field));
    }
    return niceness;
}

// The value of `name` in the environment process `pid` started with, nothing when unset.
std::optional<std::string> environment_value(pid_t pid, const std::string& name) {
    std::ifstream environ_file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    const std::string prefix = name + "=";
    for (std::string entry; std::getline(environ_file, entry, '\0');)
        if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
    return std::nullopt;
}

bool wait_until_gone(pid_t pid) {
    for (int i = 0; i < 100; ++i) {
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

}  // namespace

TEST_F(EngineProcessTest, concurrent_callers_share_one_start) {
    log::Capture capture;
    std::vector<std::future<bool>> callers;
    for (int i = 0; i < 4; ++i) callers.push_back(std::async(std::launch::async, ensure_engine_running));
    for (auto& caller : callers) EXPECT_TRUE(caller.get());
    EXPECT_TRUE(engine_ready().load());
    std::size_t spawned = 0;
    for (const auto& record : capture.records())
        if (record.message.rfind("[Voxloom] Engine spawned (PID: ", 0) == 0) ++spawned;
    EXPECT_EQ(spawned, 1u);
    EXPECT_TRUE(reply_says_running(ping_engine()));
}

TEST_F(EngineProcessTest, the_engine_keeps_the_programs_priority_and_runs_only_batch_work_as_far_below_as_asked) {
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    // A value the program's own environment may carry is never what the engine is told.
    home_.env().set("VOXLOOM_BATCH_PRIORITY_STEPS", "7");
    struct Case {
        int steps;
        std::optional<std::string> told;  // what the engine reads for its batch jobs
    };
    for (const Case& c : {Case{0, std::nullopt}, Case{10, "10"}, Case{30, "30"}}) {
        SCOPED_TRACE("steps " + std::to_string(c.steps));
        kill_engine();
        engine_ready().store(false);
        set_engine_batch_priority_steps(c.steps);
        ASSERT_TRUE(ensure_engine_running());
        const pid_t pid = engine_pid().value();
        // A connection that sends nothing holds a thread the engine started for it: the
        // threads that answer the program, not only the one that began, keep its priority.
        const LoopbackConnection held = connect_loopback(engine_port(), 30s);
        ASSERT_TRUE(held.socket) << held.error;
        std::vector<int> threads = thread_niceness(pid);
        for (const auto deadline = std::chrono::steady_clock::now() + 60s;
             threads.size() < 2 && std::chrono::steady_clock::now() < deadline;
             threads = thread_niceness(pid))
            std::this_thread::sleep_for(50ms);
        ASSERT_GE(threads.size(), 2u);
        EXPECT_EQ(threads, std::vector<int>(threads.size(), own));
        EXPECT_EQ(environment_value(pid, "VOXLOOM_BATCH_PRIORITY_STEPS"), c.told);
    }
    // The program itself keeps its priority.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), own);
}

TEST_F(EngineProcessTest, an_engine_that_already_answers_is_adopted) {
    vt::LineServer running([](const std::string&) { return std::string("{\"running\":true}\n"); });
    home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(running.port()));
    engine_ping_failures().store(2);
    EXPECT_TRUE(ensure_engine_running());
    EXPECT_FALSE(engine_pid().has_value());
    EXPECT_EQ(engine_ping_failures().load(), 2);
}

TEST_F(EngineProcessTest, a_port_held_by_another_user_is_taken_and_the_engine_moves) {
    if (auto why = vt::foreign_listener_unavailable()) GTEST_SKIP() << *why;
    vt::ForeignListener foreign;
    ASSERT_EQ(foreign.error(), "");
    home_.env().set("VOXLOOM_ENGINE_PORT", std::to_string(foreign.port()));
    EXPECT_FALSE(ping_engine().has_value());
    EXPECT_TRUE(ensure_engine_running());
    EXPECT_NE(engine_port(), foreign.port());
    EXPECT_TRUE(engine_pid().has_value());
    EXPECT_TRUE(reply_says_running(ping_engine()));
    EXPECT_TRUE(send_to_engine(Json{{"command", "ping"}}, 2).has_value());
    ::usleep(100000);
    EXPECT_EQ(foreign.received(), "");  // neither the token nor anything else
}

TEST_F(EngineProcessTest, failing_candidate_is_skipped_and_token_stays_off_the_command_line) {
    // An embedded interpreter whose probe fails: the next candidate runs the engine.
    vt::write_file(engine_folder_ / "python_embedded/bin/python3", "#!/bin/sh\necho broken >&2\nexit 3\n");
    fs::permissions(engine_folder_ / "python_embedded/bin/python3", fs::perms::owner_all);
    vt::write_file(engine_folder_ / "python_embedded/_runtime.py", "");
    log::Capture capture;
    ASSERT_TRUE(ensure_engine_running());
    EXPECT_EQ(capture.count(log::Level::Warn,
                            "Python " + (engine_folder_ / "python_embedded/bin/python3").string() + " returned error: broken"),
              1u);
    const pid_t pid = engine_pid().value();
    const std::string cmdline = vt::read_file("/proc/" + std::to_string(pid) + "/cmdline");
    EXPECT_EQ(cmdline.find(auth_token()), std::string::npos);
    EXPECT_NE(cmdline.find("engine_server.py"), std::string::npos);
}

TEST_F(EngineProcessTest, missing_script_or_silent_engine_gives_false) {
    {
        SCOPED_TRACE("no engine script");
        fs::remove(engine_folder_ / "engine_server.py");
        log::Capture capture;
        EXPECT_FALSE(ensure_engine_running());
        EXPECT_EQ(capture.count(log::Level::Error, "Failed to start engine server with any Python path"), 1u);
        EXPECT_FALSE(engine_pid());
    }
    {
        SCOPED_TRACE("never answers");
        vt::make_fake_engine_folder(engine_folder_);
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "never_ready");
        set_engine_start_timing({4, 100ms, 300ms});
        log::Capture capture;
        EXPECT_FALSE(ensure_engine_running());
        EXPECT_EQ(capture.count(log::Level::Error, "Engine server did not respond to ping within 10s"), 1u);
        ASSERT_TRUE(engine_pid());  // kept running until kill_engine
        EXPECT_TRUE(pid_alive(*engine_pid()));
    }
}

TEST_F(EngineProcessTest, kill_engine_ends_it_and_twice_is_harmless) {
    ASSERT_TRUE(ensure_engine_running());
    const pid_t pid = engine_pid().value();
    kill_engine();
    EXPECT_TRUE(wait_until_gone(pid));
    EXPECT_FALSE(engine_pid());
    log::Capture capture;
    kill_engine();
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(EngineProcessTest, a_restart_ends_the_engine_it_replaces) {
    ASSERT_TRUE(ensure_engine_running());
    const pid_t first = engine_pid().value();
    // The engine stops answering (for instance it hangs): callers declare it dead, and it
    // does not answer in the while it is given.
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
    engine_ready().store(false);
    set_engine_start_timing({480, 250ms, 1s});
    ASSERT_TRUE(ensure_engine_running());
    EXPECT_NE(engine_pid().value(), first);
    EXPECT_TRUE(wait_until_gone(first));
}

TEST_F(EngineProcessTest, killing_the_program_leaves_no_engine_behind) {
    ChildCommand holder;
    holder.program = (fs::path(VOXLOOM_BUILD_DIR) / "tests/engine_holder").string();
    auto started = spawn_child(holder);
    ASSERT_TRUE(started.ok()) << started.error();
    auto child = started.value();
    UniqueFd out = child->take_stdout();
    std::string line;
    char c;
    while (::read(out.get(), &c, 1) == 1 && c != '\n') line += c;
    ASSERT_FALSE(line.empty());
    ASSERT_NE(line, "failed");
    const pid_t engine = std::stoi(line);
    ASSERT_TRUE(pid_alive(engine));
    ASSERT_EQ(::kill(child->pid(), SIGKILL), 0);
    (void)child->wait();
    EXPECT_TRUE(wait_until_gone(engine));
}

// An engine that still runs but misses the ping is waited for: the caller gets that engine,
// with its job, and no second one starts beside it.
TEST_F(EngineProcessTest, an_engine_that_still_runs_is_waited_for_instead_of_replaced) {
    struct Case {
        const char* scenario;
        bool started;  // ready at the end of its own start
    };
    const Case cases[] = {
        {"late_listen", false},  // still starting when the ready wait ended
        {"busy_ping", true},     // working on a file and answering the ping late
    };
    home_.env().set("VOXLOOM_FAKE_ENGINE_DELAY_S", "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", c.scenario);
        engine_ready().store(false);
        std::optional<Json> job;
        if (c.started) {
            ASSERT_TRUE(ensure_engine_running());
            job = send_to_engine(Json{{"command", "transcribe"}, {"file_path", "/a.wav"}}, 30);
            ASSERT_TRUE(job && job->contains("task_id")) << (job ? job->dump() : "no reply");
            engine_ready().store(false);  // a caller whose ping went unanswered declared it dead
        } else {
            set_engine_start_timing({2, 100ms, 0ms});  // the start gives up right after its checks
            EXPECT_FALSE(ensure_engine_running());
        }
        const pid_t first = engine_pid().value();

        set_engine_start_timing({480, 250ms});
        log::Capture capture;
        EXPECT_TRUE(ensure_engine_running());
        EXPECT_EQ(engine_pid(), first);
        EXPECT_TRUE(pid_alive(first));
        for (const auto& record : capture.records())
            EXPECT_NE(record.message.rfind("[Voxloom] Engine spawned", 0), 0u) << record.message;
        if (job) {
            // The engine still has the job.
            const auto poll = send_to_engine(Json{{"command", "poll"}, {"task_id", job->at("task_id")}}, 30);
            ASSERT_TRUE(poll);
            EXPECT_EQ(poll->value("progress", 0), 50) << poll->dump();
        }
        kill_engine();
    }
}

// A start whose engine has not answered by the end of the fixed checks waits on while that
// engine runs, up to a bound said in the log: it fails only when the engine ended or the
// bound ran out, and a slow engine then serves the caller.
TEST_F(EngineProcessTest, a_start_waits_for_its_engine_while_it_runs) {
    struct Case {
        const char* scenario;
        std::chrono::milliseconds further_wait;
        bool answers;
        const char* end_line;  // the error that says why, when the start fails
        bool still_runs;
    };
    const Case cases[] = {
        {"late_listen", 120s, true, "", true},  // listens long after the fixed checks
        {"exit_early", 120s, false, ") ended before it answered", false},
        {"never_bind", 300ms, false, ") did not answer in time; it runs on until a later start replaces it", true},
    };
    // Longer than the fixed checks below (2 x 50 ms) however fast the machine.
    home_.env().set("VOXLOOM_FAKE_ENGINE_DELAY_S", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", c.scenario);
        engine_ready().store(false);
        set_engine_start_timing({2, 50ms, c.further_wait});
        log::Capture capture;
        EXPECT_EQ(ensure_engine_running(), c.answers);
        ASSERT_TRUE(engine_pid());
        const std::string engine = "[Voxloom] Engine (PID: " + std::to_string(*engine_pid());
        const std::string waiting = engine + ") has not answered yet but still runs; waiting up to " +
                                    (c.further_wait == 120s ? "120s" : "0.3s") + " more for it to start";
        // An engine that ended before the fixed checks were over is not waited for.
        if (c.still_runs) {
            EXPECT_EQ(capture.count(log::Level::Warn, waiting), 1u);
        }
        if (c.answers) {
            EXPECT_TRUE(engine_ready().load());
            EXPECT_TRUE(reply_says_running(ping_engine()));
        } else {
            EXPECT_EQ(capture.count(log::Level::Error, engine + c.end_line), 1u);
            EXPECT_EQ(capture.count(log::Level::Error, "Engine server did not respond to ping within 10s"), 1u);
        }
        EXPECT_EQ(pid_alive(*engine_pid()), c.still_runs);
        kill_engine();
    }
}
