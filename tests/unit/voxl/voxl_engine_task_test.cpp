// voxl's engine client and task driver against a scripted loopback server: the request
// line, the reply rules, and the deadline and stall rules of the poll loop on a stepped
// clock (the real defaults, without waiting for them).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/line_server.h"
#include "support/test_env.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/engine_stderr_tail.h"
#include "voxl/engine/engine_task.h"
#include "voxl/engine/task_poll.h"

namespace vt = voxloom::testkit;
using voxloom::Json;
using namespace std::chrono_literals;

namespace {

const std::string kToken(64, 'a');

voxl::EngineEndpoint endpoint(const vt::LineServer& server, voxl::EngineKind kind = voxl::EngineKind::Speech) {
    return voxl::EngineEndpoint{kind, server.port(), kToken};
}

// A clock that moves only when the loop sleeps.
struct SteppedClock {
    std::chrono::steady_clock::time_point now_value{};
    voxl::PollClock clock() {
        return voxl::PollClock{[this] { return now_value; },
                               [this](std::chrono::milliseconds pause) { now_value += pause; }};
    }
};

// Standard error of this process, captured into a file while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return vt::read_file(path_);
    }
    // What was written so far, while the capture goes on.
    std::string so_far() const { return vt::read_file(path_); }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    vt::TempDir dir_;
    std::string path_ = (dir_.path() / "stderr.txt").string();
    int saved_ = -1;
};

std::string line(const Json& reply) { return reply.dump() + "\n"; }

}  // namespace

TEST(voxl_engine_request, token_is_added_to_objects_only) {
    vt::LineServer server([](const std::string&) { return std::string("{\"success\":true}\n"); });
    ASSERT_TRUE(voxl::engine_request(endpoint(server), Json{{"command", "ping"}, {"auth_token", "caller's"}}).ok());
    ASSERT_TRUE(voxl::engine_request(endpoint(server), Json::array({1, 2})).ok());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "{\"auth_token\":\"" + kToken + "\",\"command\":\"ping\"}");
    EXPECT_EQ(requests[1], "[1,2]");
}

TEST(voxl_engine_request, reply_and_failure_cases) {
    struct Case {
        const char* name;
        std::string raw;
        std::optional<Json> value;  // nothing: an error starting with `error`
        bool streaming;
        std::string error;
    };
    const Case cases[] = {
        {"spaces around the line", "  {\"_streaming\":true,\"task_id\":4}  \r\n", Json{{"_streaming", true}, {"task_id", 4}}, true, ""},
        {"streaming must be JSON true", "{\"_streaming\":1}\n", Json{{"_streaming", 1}}, false, ""},
        {"not JSON", "this is not json\n", std::nullopt, false, "bad response from engine: "},
        {"closed without a reply", "", std::nullopt, false,
         "speech engine closed the connection unexpectedly (it may have crashed — check engine/logs/)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vt::LineServer server([&](const std::string&) { return c.raw; });
        auto reply = voxl::engine_request(endpoint(server), Json{{"command", "poll"}});
        if (c.value) {
            ASSERT_TRUE(reply.ok()) << reply.error();
            EXPECT_EQ(reply.value().value, *c.value);
            EXPECT_EQ(reply.value().streaming, c.streaming);
        } else {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error().rfind(c.error, 0), 0u) << reply.error();
            if (c.error.back() == ' ') {
                EXPECT_GT(reply.error().size(), c.error.size()) << "the parser's message is missing";
            }
        }
    }
}

TEST(voxl_engine_request, refused_connection_names_the_engine) {
    const vt::ReservedPort no_listener;
    const voxl::EngineEndpoint nobody{voxl::EngineKind::Translation, no_listener.port(), kToken};
    auto reply = voxl::engine_request(nobody, Json{{"command", "ping"}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().rfind("cannot connect to the translation engine: ", 0), 0u) << reply.error();
}

TEST(voxl_engine_request, read_limit_ends_a_silent_engine) {
    vt::LineServer server([](const std::string&) {
        std::this_thread::sleep_for(400ms);
        return std::string("{}\n");
    });
    voxl::VoxlTimings timings;
    timings.request_read_timeout_ms = 50ms;
    auto reply = voxl::engine_request(endpoint(server), Json{{"command", "poll"}}, timings);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().rfind("read failed: ", 0), 0u) << reply.error();
}

// The poll loop with the program's own limits: 500 ms between polls, ten minutes without
// a change of the progress. The clock leaps a minute at each pause up to the limit, then a
// millisecond, so a dozen polls reach the edge on both sides.
TEST(voxl_task_poll, progress_that_stays_fails_just_after_the_stall_limit) {
    // Chunks keep coming, but chunks are no progress.
    vt::LineServer server([](const std::string&) {
        return line(Json{{"chunks", Json::array({"more "})}, {"progress", 40}, {"done", false}});
    });
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::milliseconds> pauses;
    const voxl::PollClock clock{[&] { return now; },
                                [&](std::chrono::milliseconds pause) {
                                    pauses.push_back(pause);
                                    now += pauses.size() <= 10 ? std::chrono::milliseconds(1min) : 1ms;
                                }};
    std::vector<std::uint32_t> shown;
    voxl::TaskPollHooks hooks;
    hooks.on_progress = [&](std::uint32_t p) { shown.push_back(p); };
    bool log_shown = false;
    hooks.before_stall_error = [&] { log_shown = true; };
    auto result = voxl::poll_task_to_end(endpoint(server), 7, "engine", hooks, voxl::VoxlTimings{}, clock);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "engine stopped making progress for 10 minutes");
    EXPECT_TRUE(log_shown);
    EXPECT_EQ(shown, std::vector<std::uint32_t>{40});
    // Polls at 0, 1, ... 10 minutes are allowed (10 minutes exactly is not "more than"); the
    // poll a millisecond later fails: 12 polls, with the program's pause before each but the first.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(11, 500ms));
    const auto requests = server.requests();
    EXPECT_EQ(requests.size(), 12u);
    EXPECT_EQ(Json::parse(requests.front()).at("task_id"), 7);
    EXPECT_EQ(Json::parse(requests.front()).at("command"), "poll");
}

TEST(voxl_task_poll, progress_vanishing_counts_as_a_change) {
    // 40, then no progress at all, then 40 again ... : every poll changes it, so the
    // stall limit never passes; the (shortened) deadline ends the task instead.
    std::atomic<int> polls{0};
    vt::LineServer server([&](const std::string&) {
        const bool with_progress = polls++ % 2 == 0;
        Json reply = {{"done", false}};
        if (with_progress) reply["progress"] = 40;
        return line(reply);
    });
    voxl::VoxlTimings timings;
    timings.stall_limit_ms = 1000ms;
    timings.task_deadline_ms = 20s;
    SteppedClock clock;
    auto result = voxl::poll_task_to_end(endpoint(server), 1, "translation engine", {}, timings, clock.clock());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "timed out waiting for the translation engine");
    // Polls at 0 .. 20 s are inside the deadline; the check before a 41st poll fails.
    EXPECT_EQ(server.requests().size(), 41u);
}

TEST(voxl_task_poll, done_reply_ends_the_loop_and_failures_are_not_retried) {
    std::atomic<int> polls{0};
    vt::LineServer done_server([&](const std::string&) {
        return line(Json{{"done", ++polls == 3}, {"progress", polls.load() * 10}});
    });
    SteppedClock clock;
    auto done = voxl::poll_task_to_end(endpoint(done_server), 1, "engine", {}, voxl::VoxlTimings{}, clock.clock());
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(done.value().at("progress"), 30);
    EXPECT_EQ(done_server.requests().size(), 3u);

    vt::LineServer crashed([](const std::string&) { return std::string(); });
    auto failed = voxl::poll_task_to_end(endpoint(crashed), 1, "engine", {}, voxl::VoxlTimings{}, clock.clock());
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("closed the connection unexpectedly"), std::string::npos);
    EXPECT_EQ(crashed.requests().size(), 1u);
}

TEST(voxl_task_poll, a_task_given_up_stops_polling_before_the_next_request) {
    std::atomic<int> polls{0};
    vt::LineServer server([&](const std::string&) { return line(Json{{"done", false}, {"progress", ++polls}}); });
    voxl::TaskPollHooks hooks;
    hooks.give_up = [&] { return polls.load() >= 2; };
    SteppedClock clock;
    auto given_up = voxl::poll_task_to_end(endpoint(server), 1, "engine", hooks, voxl::VoxlTimings{}, clock.clock());
    ASSERT_FALSE(given_up.ok());
    EXPECT_EQ(given_up.error(), "the task was given up");
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(voxl_task_poll, progress_is_a_non_negative_32_bit_integer) {
    struct Case {
        Json progress;
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {7, 7u}, {0, 0u}, {4294967295ull, 4294967295u}, {4294967296ull, std::nullopt},
        {-1, std::nullopt}, {12.5, std::nullopt}, {"50", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress.dump());
        EXPECT_EQ(voxl::reply_progress(Json{{"progress", c.progress}}), c.expected);
    }
    EXPECT_EQ(voxl::reply_progress(Json{{"done", true}}), std::nullopt);
}

// A scripted translation engine: a start reply, then the given poll replies in turn.
class TranslationTask : public ::testing::Test {
protected:
    voxloom::Result<std::string> run(Json start_reply, std::vector<Json> polls) {
        server_ = std::make_unique<vt::LineServer>([this, start_reply, polls](const std::string& request) {
            if (Json::parse(request).at("command") != "poll") return line(start_reply);
            const std::size_t n = std::min(polls_answered_++, polls.size() - 1);
            return line(polls[n]);
        });
        SteppedClock clock;
        return voxl::run_task_on_engine(endpoint(*server_, voxl::EngineKind::Translation), "  source text ",
                                        Json{{"command", "translate"}, {"target_lang", "en"}}, voxl::VoxlTimings{},
                                        clock.clock());
    }
    std::unique_ptr<vt::LineServer> server_;
    std::size_t polls_answered_ = 0;
};

TEST_F(TranslationTask, start_request_carries_the_untrimmed_text_and_the_fields) {
    auto result = run(Json{{"success", true}, {"task_id", 5}},
                      {Json{{"done", true}, {"final", {{"text", "result"}}}}});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "result");
    const Json start = Json::parse(server_->requests().at(0));
    EXPECT_EQ(start, (Json{{"auth_token", kToken}, {"command", "translate"}, {"target_lang", "en"}, {"text", "  source text "}}));
}

TEST_F(TranslationTask, start_reply_cases) {
    struct Case {
        const char* name;
        Json reply;
        std::string error;
    };
    const Case cases[] = {
        {"refused without error", Json{{"success", false}}, "engine refused the request"},
        {"refused with an empty error", Json{{"success", false}, {"error", ""}}, ""},
        {"success must be JSON true", Json{{"success", 1}, {"task_id", 1}}, "engine refused the request"},
        {"fractional task id", Json{{"success", true}, {"task_id", 3.0}}, "engine did not return a task id"},
        {"task id as text", Json{{"success", true}, {"task_id", "7"}}, "engine did not return a task id"},
        {"task id beyond 64 bits", Json{{"success", true}, {"task_id", 18446744073709551615ull}},
         "engine did not return a task id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        polls_answered_ = 0;
        auto result = run(c.reply, {Json{{"done", true}}});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST_F(TranslationTask, string_chunks_are_the_result_when_final_text_is_empty) {
    auto result = run(Json{{"success", true}, {"task_id", 1}},
                      {Json{{"chunks", {"a", {{"text", "skipped"}}, 3}}, {"progress", 10}},
                       Json{{"chunks", {"b"}}, {"done", true}, {"final", {{"text", ""}}}}});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "ab");
}

TEST_F(TranslationTask, truncated_tail_warns_and_still_succeeds) {
    StderrCapture captured;
    auto result = run(Json{{"success", true}, {"task_id", 1}},
                      {Json{{"done", true}, {"tail_truncated", true}, {"final", {{"text", "partial"}}}}});
    const std::string err = captured.text();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "partial");
    EXPECT_EQ(err, "⚠ 警告：tail block may be truncated（译文可能不完整）\n");
}

TEST_F(TranslationTask, done_with_an_error_fails) {
    auto result = run(Json{{"success", true}, {"task_id", 1}},
                      {Json{{"done", true}, {"error", "quota exhausted"}, {"final", {{"text", "x"}}}}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "quota exhausted");
}

TEST(voxl_engine_task, blank_text_needs_no_engine) {
    // No engine folder at all: any attempt to start one would fail.
    vt::FakeHome home;
    home.env().set("VOXLOOM_ENGINE_DIR", (home.home() / "no-engine").string());
    auto result = voxl::run_engine_task(" \n\t ", Json{{"command", "translate"}});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "");
    auto missing = voxl::run_engine_task("text", Json{{"command", "translate"}});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "translation_server.py not found at " +
                                   (home.home() / "no-engine" / "translation_server.py").string() +
                                   " — the installation looks incomplete");
}

// An engine that died may still have its last words in the pipe when its death is seen:
// they are read to the pipe's end before the tail is shown. Here they come only after the
// tail was asked for; a tail shown at once would lack them (the test writes them as soon
// as the tail shows, or after a second when it does not show).
TEST(engine_stderr_tail, the_last_words_of_a_dead_engine_are_read_before_they_are_shown) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string first_words = "listening on 127.0.0.1";
    const std::string last_words = "fake engine: crashing during a poll — 第 3 次";
    const std::string first = first_words + "\n";
    ASSERT_EQ(::write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    auto tail = std::make_shared<voxl::EngineStderrTail>();
    ASSERT_TRUE(voxl::start_stderr_reader(voxloom::UniqueFd(ends[0]), tail));

    StderrCapture capture;
    std::thread shower([&] { voxl::print_dead_engine_log_tail(*tail); });
    const auto given_up = std::chrono::steady_clock::now() + 1s;
    while (capture.so_far().empty() && std::chrono::steady_clock::now() < given_up) std::this_thread::sleep_for(10ms);
    const std::string last = last_words + "\n";
    const bool written = ::write(ends[1], last.data(), last.size()) == static_cast<ssize_t>(last.size());
    ::close(ends[1]);
    shower.join();
    const std::string shown = capture.text();
    ASSERT_TRUE(written);
    EXPECT_EQ(shown, "--- engine log (last lines) ---\n  " + first_words + "\n  " + last_words + "\n");
}
