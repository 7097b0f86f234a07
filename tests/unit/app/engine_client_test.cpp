#include "app/engine/engine_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/engine/engine_process.h"
#include "common/process/unique_fd.h"
#include "support/line_server.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
using voxloom::testkit::EnvGuard;
using voxloom::testkit::LineServer;

TEST(engine_client, port_rule) {
    struct Case { std::optional<std::string> value; std::uint16_t port; };
    const Case cases[] = {
        {std::nullopt, 9876}, {"", 9876}, {" 5000", 9876}, {"-1", 9876}, {"65536", 9876},
        {"+", 9876}, {"12a", 9876}, {"+5000", 5000}, {"0", 0}, {"65535", 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>"));
        EnvGuard env;
        if (c.value) env.set("VOXLOOM_ENGINE_PORT", *c.value);
        else env.unset("VOXLOOM_ENGINE_PORT");
        EXPECT_EQ(engine_port(), c.port);
    }
}

TEST(engine_client, token_is_made_once_and_replaces_a_callers_token) {
    const std::string& token = auth_token();
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(&auth_token(), &token);

    LineServer server([](const std::string&) { return std::string("{\"running\":true}\n"); });
    EnvGuard env;
    env.set("VOXLOOM_ENGINE_PORT", std::to_string(server.port()));
    auto reply = send_to_engine(Json{{"command", "poll"}, {"auth_token", "forged"}, {"task_id", 3}}, 3);
    EXPECT_TRUE(reply_says_running(reply));
    EXPECT_TRUE(reply_says_running(ping_engine()));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "{\"auth_token\":\"" + token + "\",\"command\":\"poll\",\"task_id\":3}");
    EXPECT_EQ(requests[1], "{\"auth_token\":\"" + token + "\",\"command\":\"ping\"}");
}

namespace {

// A listener that never takes a connection, as an engine held back (SIGSTOP) is: the
// system completes the connect, nothing ever answers.
class HeldListener {
public:
    HeldListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_.get(), 16) != 0 ||
            ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            throw std::runtime_error("no held listener");
        port_ = ntohs(addr.sin_port);
    }
    std::uint16_t port() const { return port_; }

private:
    UniqueFd fd_;
    std::uint16_t port_ = 0;
};

}  // namespace

// Only a connection refused (nothing listens) says the engine is gone; an engine that
// takes the connection and does not answer, or closes it unanswered, may still run.
TEST(engine_client, only_a_refused_connection_marks_the_engine_gone) {
    EnvGuard env;
    const voxloom::testkit::ReservedPort nobody;
    const HeldListener held;
    LineServer closes([](const std::string&) { return std::string(); });
    struct Case {
        const char* name;
        std::uint16_t port;
        bool no_engine;
        bool delivered;
    };
    const Case cases[] = {
        {"nothing listens", nobody.port(), true, false},
        {"held back", held.port(), false, true},
        {"closed unanswered", closes.port(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("VOXLOOM_ENGINE_PORT", std::to_string(c.port));
        engine_ready().store(true);
        const EngineAnswer answer = ask_engine(Json{{"command", "poll_mic"}, {"task_id", 1}}, 1);
        EXPECT_FALSE(answer.reply.has_value());
        EXPECT_EQ(answer.no_engine, c.no_engine);
        EXPECT_EQ(answer.delivered, c.delivered);
        EXPECT_EQ(engine_ready().load(), !c.no_engine);
        // The other ways of asking judge the same.
        engine_ready().store(true);
        EXPECT_FALSE(send_to_engine(Json{{"command", "stop_mic_stream"}, {"task_id", 1}}, 1).has_value());
        EXPECT_EQ(engine_ready().load(), !c.no_engine);
        engine_ready().store(true);
        EXPECT_FALSE(ping_engine().has_value());
        EXPECT_EQ(engine_ready().load(), !c.no_engine);
    }
    engine_ready().store(false);
}

TEST(engine_client, running_means_json_true_only) {
    EXPECT_FALSE(reply_says_running(std::nullopt));
    EXPECT_FALSE(reply_says_running(Json{{"running", "true"}}));
    EXPECT_FALSE(reply_says_running(Json{{"success", true}}));
    EXPECT_TRUE(reply_says_running(Json{{"running", true}}));
    // An engine with no room for the ping now runs all the same.
    EXPECT_TRUE(reply_says_running(Json{{"success", false}, {"error", "Busy"}, {"error_code", "busy"}}));
    EXPECT_FALSE(reply_says_running(Json{{"success", false}, {"error_code", "internal_error"}}));
}

TEST(engine_client, poll_chunk_rule) {
    struct Case { Json value; std::optional<std::pair<std::string, std::string>> chunk; };
    const Case cases[] = {
        {"hello", std::pair{"hello", "final"}},
        {"", std::pair{"", "final"}},
        {Json{{"text", "a"}}, std::pair{"a", "final"}},
        {Json{{"text", "a"}, {"type", ""}}, std::pair{"a", ""}},
        {Json{{"text", "a"}, {"type", "partial"}}, std::pair{"a", "partial"}},
        {Json{{"text", "a"}, {"type", 3}}, std::pair{"a", "final"}},
        {Json{{"type", "partial"}}, std::nullopt},
        {Json{{"text", ""}}, std::nullopt},
        {Json{{"text", 5}}, std::nullopt},
        {5, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        auto chunk = poll_chunk_from_value(c.value);
        ASSERT_EQ(chunk.has_value(), c.chunk.has_value());
        if (chunk) {
            EXPECT_EQ(chunk->text, c.chunk->first);
            EXPECT_EQ(chunk->type, c.chunk->second);
        }
    }
}

TEST(engine_client, poll_result_always_has_its_keys_in_order) {
    PollResult empty;
    EXPECT_EQ(empty.to_json().dump(),
              R"({"chunks":[],"done":false,"progress":null,"error":null,"error_code":null,"final":null,"partial":""})");
    PollResult full;
    full.chunks = {{"hi", "final"}};
    full.done = true;
    full.progress = 100;
    full.error_code = "engine_crashed";
    full.final_result = Json{{"text", "hi"}, {"segments", Json::array()}};
    EXPECT_EQ(full.to_json().dump(),
              R"({"chunks":[{"text":"hi","type":"final"}],"done":true,"progress":100,"error":null,)"
              R"("error_code":"engine_crashed","final":{"segments":[],"text":"hi"},"partial":""})");
}
