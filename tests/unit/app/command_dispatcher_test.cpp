// The dispatcher: which calls it takes, where and in what order it runs them, and how
// every call is answered exactly once.
#include "app/core/command_dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/core/app_state.h"
#include "app/core/recording_host.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using namespace std::chrono_literals;
namespace vt = voxloom::testkit;

namespace {

// A door the test opens; bodies wait at it.
class Gate {
public:
    // The flag is set under the mutex before notifying, so a waiter that tests the predicate just
    // after the notify still sees the gate open; notify_all wakes every body waiting at the gate,
    // as in the test where two bodies share one gate.
    void open() {
        std::lock_guard guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether it was opened within `limit`; the limit only keeps a broken run from hanging.
    bool wait(std::chrono::seconds limit = 60s) {
        std::unique_lock lock(mutex_);
        // With a predicate, wait_for ignores spurious wakeups and returns the predicate's value,
        // so this is false only when the limit passed with the gate still shut; bodies return this
        // value as their answer, which lets a test see whether the body was let go in time.
        return changed_.wait_for(lock, limit, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Starts shut and can never be shut again, so each gate serves a single moment in one test.
    bool open_ = false;
};

// One answered call: the tag given to responder(), the result passed in, and the thread that ran
// the responder, so a test can check that answers never come on the calling thread.
struct Reply {
    std::string tag;
    Result<OrderedJson> result;
    std::thread::id thread;
};

// Collects the replies of the calls, in the order they arrive.
class Replies {
public:
    // Each responder captures this collector by pointer, so the collector must outlive any
    // dispatcher still holding the responder; here dispatchers are locals of the test body and are
    // destroyed before the fixture's members.
    Responder responder(std::string tag) {
        return [this, tag](Result<OrderedJson> result) {
            std::lock_guard guard(mutex_);
            // The push is locked because responders run on the dispatcher's threads; the vector's
            // order is the order in which those threads took the lock.
            replies_.push_back({tag, std::move(result), std::this_thread::get_id()});
            changed_.notify_all();
        };
    }
    // Waits for `count` replies in all and gives them.
    std::vector<Reply> wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        // A timeout is recorded with EXPECT, not ASSERT, so the function still returns whatever
        // arrived, which may be fewer than `count`.
        EXPECT_TRUE(changed_.wait_for(lock, 60s, [&] { return replies_.size() >= count; }))
            << "only " << replies_.size() << " of " << count << " replies came";
        // Returns a copy made under the lock, so replies that arrive later do not change the
        // vector a test is reading; it can hold more than `count` if extra replies came.
        return replies_;
    }
    std::size_t count() {
        std::lock_guard guard(mutex_);
        return replies_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Reply> replies_;
};

CommandRequest request(std::string name, Json args = Json::object()) {
    // The third member, which the chunk test fills with headers, is left empty here.
    return CommandRequest{std::move(name), std::move(args), {}};
}

class DispatcherTest : public ::testing::Test {
protected:
    std::unique_ptr<CommandDispatcher> make(CommandBodies bodies) {
        // Builds a dispatcher over the fixture's state and host; being a local of the test, it is
        // destroyed before either of them.
        return std::make_unique<CommandDispatcher>(*state, host, std::move(bodies));
    }

    vt::QuietConsole quiet_console;
    vt::FakeHome home;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    RecordingHost host;
    Replies replies;
};

}  // namespace

TEST_F(DispatcherTest, names_outside_the_table_are_not_handled_and_run_nothing) {
    int runs = 0;
    auto dispatcher = make({{"file_exists", [&](CommandCall&) -> Result<Json> {
                                 ++runs;
                                 return Json(true);
                             }}});
    // Names must match exactly: a change of case, a leading or trailing space, an unknown name and
    // the empty name all return NotHandled without running the body.
    for (const char* name : {"File_exists", " file_exists", "file_exists ", "nope", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dispatcher->dispatch(request(name, {{"path", "a"}}), replies.responder(name)), Handling::NotHandled);
    }
    EXPECT_EQ(dispatcher->dispatch(request("file_exists", {{"path", "a"}}), replies.responder("known")),
              Handling::Handled);
    const auto got = replies.wait_for(1);
    dispatcher.reset();  // every task has run
    // After the reset, a count of one shows that none of the NotHandled calls was answered late
    // through its responder.
    EXPECT_EQ(replies.count(), 1u);
    EXPECT_EQ(got[0].tag, "known");
    EXPECT_EQ(runs, 1);
    // The refusal text for an unknown name comes from unknown_command_message, in exactly this
    // form.
    EXPECT_EQ(unknown_command_message("nope"), "command `nope` not found");
}

TEST_F(DispatcherTest, sync_calls_answer_in_order_while_a_slow_async_call_runs) {
    Gate slow_gate;
    std::vector<std::string> ran;  // touched by the sync bodies only
    auto dispatcher = make({
        {"ytdlp_version", [&](CommandCall&) -> Result<Json> { return Json(slow_gate.wait()); }},
        {"frontend_diag",
         [&](CommandCall& call) -> Result<Json> {
             // `ran` is pushed without a lock, so this test also holds the dispatcher to running
             // the frontend_diag bodies one after another.
             ran.push_back(call.args.text("tag"));
             return Json(call.args.text("tag"));
         }},
    });
    ASSERT_EQ(dispatcher->dispatch(request("ytdlp_version"), replies.responder("slow")), Handling::Handled);
    constexpr int kSyncCalls = 40;
    for (int i = 0; i < kSyncCalls; ++i) {
        const std::string tag = std::to_string(i);
        ASSERT_EQ(dispatcher->dispatch(request("frontend_diag", {{"tag", tag}, {"payload", ""}}), replies.responder(tag)),
                  Handling::Handled);
    }

    auto got = replies.wait_for(kSyncCalls);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kSyncCalls)) << "the slow call answered before it was let go";
    for (int i = 0; i < kSyncCalls; ++i) {
        EXPECT_EQ(got[i].tag, std::to_string(i));
        ASSERT_TRUE(got[i].result.ok());
        EXPECT_EQ(got[i].result.value(), std::to_string(i));
        EXPECT_EQ(ran[i], std::to_string(i));
    }

    // Only now may the slow body finish; its wait() returns true, so the last reply carries true
    // and arrives after all forty.
    slow_gate.open();
    got = replies.wait_for(kSyncCalls + 1);
    EXPECT_EQ(got.back().tag, "slow");
    EXPECT_EQ(got.back().result.value(), true);
}

TEST_F(DispatcherTest, dispatch_returns_while_a_sync_body_still_runs) {
    Gate gate;
    auto dispatcher = make({{"file_exists", [&](CommandCall&) -> Result<Json> { return Json(gate.wait()); }}});
    // Were the caller held until the body returned, the body would wait out its limit
    // and answer false.
    ASSERT_EQ(dispatcher->dispatch(request("file_exists", {{"path", "a"}}), replies.responder("a")), Handling::Handled);
    ASSERT_EQ(dispatcher->dispatch(request("file_exists", {{"path", "b"}}), replies.responder("b")), Handling::Handled);
    // Zero replies while the gate is shut shows that neither body answered before dispatch
    // returned for both.
    EXPECT_EQ(replies.count(), 0u);
    gate.open();
    const auto got = replies.wait_for(2);
    EXPECT_EQ(got[0].result.value(), true);
    EXPECT_EQ(got[1].result.value(), true);
    // Answered from the dispatcher's threads, never the caller's.
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, an_exception_in_a_body_becomes_a_rejected_call) {
    struct Case {
        const char* command;
        Json args;
        CommandBody body;
        const char* refusal;
    };
    // A thrown std::exception reports its what() text, any other thrown value reports "unknown
    // error", and a failed typed read of an argument inside the body is reported the same way,
    // each prefixed with the command's name.
    const std::vector<Case> cases = {
        {"file_exists", {{"path", "a"}}, [](CommandCall&) -> Result<Json> { throw std::runtime_error("boom"); },
         "command `file_exists` failed: boom"},
        {"get_network_settings", {}, [](CommandCall&) -> Result<Json> { throw 42; },
         "command `get_network_settings` failed: unknown error"},
        {"delete_temp_audio", {{"path", "a"}},
         [](CommandCall& call) -> Result<Json> { return Json(call.args.integer("path")); },
         "command `delete_temp_audio` failed: argument `path` is not bound as an integer"},
        {"ytdlp_version", {}, [](CommandCall& call) -> Result<Json> { return Json(call.args.text("nothing")); },
         "command `ytdlp_version` failed: argument `nothing` is not bound as text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Replies own;
        // Each case gets its own collector and dispatcher, so a reply can never be counted in
        // another case; declared after `own`, the dispatcher is destroyed first.
        auto dispatcher = make({{c.command, c.body}});
        ASSERT_EQ(dispatcher->dispatch(request(c.command, c.args), own.responder(c.command)), Handling::Handled);
        const auto got = own.wait_for(1);
        ASSERT_FALSE(got[0].result.ok());
        EXPECT_EQ(got[0].result.error(), c.refusal);
    }
}

TEST_F(DispatcherTest, a_body_error_text_rejects_the_call) {
    auto dispatcher = make({{"delete_temp_audio", [](CommandCall& call) -> Result<Json> {
                                 // An error returned by the body, unlike a throw, reaches the
                                 // caller word for word, without the "command ... failed" prefix.
                                 return make_error("refusing to delete outside audio temp: " + call.args.text("path"));
                             }}});
    ASSERT_EQ(dispatcher->dispatch(request("delete_temp_audio", {{"path", "/etc"}}), replies.responder("x")),
              Handling::Handled);
    const auto got = replies.wait_for(1);
    ASSERT_FALSE(got[0].result.ok());
    EXPECT_EQ(got[0].result.error(), "refusing to delete outside audio temp: /etc");
}

TEST_F(DispatcherTest, a_command_without_a_body_is_left_to_the_caller_like_an_unknown_name) {
    auto dispatcher = make({});
    for (const char* name : {"translate_text", "cairn_probe"}) {
        SCOPED_TRACE(name);
        // With an empty body set, these names are declined just as unknown names are.
        EXPECT_EQ(dispatcher->dispatch(request(name, {{"text", "hi"}}), replies.responder(name)), Handling::NotHandled);
    }
}

TEST_F(DispatcherTest, an_async_call_with_wrong_arguments_is_refused_after_dispatch_returned) {
    bool ran = false;
    auto dispatcher = make({{"diarize_audio", [&](CommandCall&) -> Result<Json> {
                                 ran = true;
                                 return Json::object();
                             }}});
    // dispatch still returns Handled for 2.5 as min_speakers; the argument check happens later and
    // its refusal arrives through the responder, while the body never runs.
    ASSERT_EQ(dispatcher->dispatch(request("diarize_audio", {{"audio_path", "a"}, {"min_speakers", 2.5}}),
                                   replies.responder("x")),
              Handling::Handled);
    const auto got = replies.wait_for(1);
    ASSERT_FALSE(got[0].result.ok());
    EXPECT_EQ(got[0].result.error(),
              "invalid args `min_speakers` for command `diarize_audio`: expected an integer in the signed 64-bit "
              "range, found number `2.5`");
    // Resetting first lets every queued task finish, so reading `ran` afterwards does not race a
    // body.
    dispatcher.reset();
    EXPECT_FALSE(ran);
}

TEST_F(DispatcherTest, only_the_chunk_command_gets_headers_and_byte_body) {
    std::vector<Json> seen;
    std::mutex mutex;
    auto record = [&](CommandCall& call) -> Result<Json> {
        // Locked because the two bodies may run on different threads of the dispatcher.
        std::lock_guard guard(mutex);
        seen.push_back({{"headers", call.headers}, {"body", call.raw_body}, {"has_body", call.has_byte_body}});
        return Json();
    };
    auto dispatcher = make({{"save_dropped_chunk", record}, {"list_drafts", record}});
    // Only save_dropped_chunk receives the headers and byte body it was sent; list_drafts, sent
    // both, sees an empty header object, an empty body and has_byte_body false.
    ASSERT_EQ(dispatcher->dispatch({"save_dropped_chunk", ByteBody{""}, {{"file_token", "YQ"}, {"tail", "0"}}},
                                   replies.responder("chunk")),
              Handling::Handled);
    replies.wait_for(1);
    ASSERT_EQ(dispatcher->dispatch({"list_drafts", ByteBody{"raw"}, {{"h", "v"}}}, replies.responder("drafts")),
              Handling::Handled);
    replies.wait_for(2);
    ASSERT_EQ(seen.size(), 2u);
    // The chunk's body is empty yet has_body is true, so has_byte_body records that a byte body
    // was given, not that it holds bytes.
    EXPECT_EQ(seen[0], Json({{"headers", {{"file_token", "YQ"}, {"tail", "0"}}}, {"body", ""}, {"has_body", true}}));
    EXPECT_EQ(seen[1], Json({{"headers", Json::object()}, {"body", ""}, {"has_body", false}}));
}

TEST_F(DispatcherTest, closing_answers_the_calls_not_begun) {
    Gate started, gate;
    // The "first" body signals that it started and then blocks, so "second" and "third" are still
    // queued behind it when closing begins.
    auto dispatcher = make({{"frontend_diag", [&](CommandCall& call) -> Result<Json> {
                                 if (call.args.text("tag") == "first") {
                                     started.open();
                                     gate.wait();
                                 }
                                 return Json(call.args.text("tag"));
                             }}});
    for (const char* tag : {"first", "second", "third"})
        ASSERT_EQ(dispatcher->dispatch(request("frontend_diag", {{"tag", tag}, {"payload", ""}}), replies.responder(tag)),
                  Handling::Handled);
    ASSERT_TRUE(started.wait());

    // unique_ptr::reset clears the stored pointer before deleting, so the raw pointer is what lets
    // this thread poll closing() while the closer thread is inside reset().
    CommandDispatcher* raw = dispatcher.get();
    std::thread closer([&] { dispatcher.reset(); });
    while (!raw->closing()) std::this_thread::yield();  // the destructor has begun
    // The gate opens only after closing began, so the two queued calls are still unstarted and are
    // answered with closing_message instead of running.
    gate.open();
    closer.join();

    // Once the closer thread is joined, the destructor has returned, so all three replies are
    // already present.
    const auto got = replies.wait_for(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].tag, "first");
    EXPECT_EQ(got[0].result.value(), "first");  // a running body finishes
    for (int i : {1, 2}) {
        ASSERT_FALSE(got[i].result.ok());
        EXPECT_EQ(got[i].result.error(), closing_message("frontend_diag"));
    }
}
