#include "common/line_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/line_server.h"

using namespace voxloom;
using voxloom::testkit::LineServer;
using namespace std::chrono_literals;

TEST(line_client, request_is_one_compact_sorted_line) {
    LineServer server([](const std::string&) { return std::string("{\"ok\":true}\n"); });
    auto reply = line_client::exchange(server.port(), Json{{"command", "ping"}, {"a", "中"}}, {});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Json{{"ok", true}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "{\"a\":\"中\",\"command\":\"ping\"}");
}

TEST(line_client, reply_framing_cases) {
    struct Case { const char* name; std::string raw; std::optional<Json> expected; };
    const Case cases[] = {
        {"line feed", "{\"v\":1}\n{\"v\":2}\n", Json{{"v", 1}}},
        {"end of stream without line feed", "{\"v\":1}", Json{{"v", 1}}},
        {"carriage return before line feed", "{\"v\":1}\r\n", Json{{"v", 1}}},
        {"white space around", "  [1] \n", Json::array({1})},
        {"two values on one line", "{\"v\":1}{\"v\":2}\n", std::nullopt},
        {"empty line", "\n", std::nullopt},
        {"closed without a byte", "", std::nullopt},
        {"not JSON", "busy\n", std::nullopt},
        {"nested past the bound", std::string(100000, '[') + std::string(100000, ']') + "\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineServer server([&](const std::string&) { return c.raw; });
        EXPECT_EQ(line_client::exchange(server.port(), Json{{"command", "x"}}, {}), c.expected);
    }
}

TEST(line_client, nothing_listening_or_silent_peer_gives_no_reply) {
    const testkit::ReservedPort nobody;
    EXPECT_FALSE(line_client::exchange(nobody.port(), Json::object(), {}));

    LineServer slow([](const std::string&) {
        std::this_thread::sleep_for(1500ms);
        return std::string("{}\n");
    });
    line_client::Timeouts short_read;
    short_read.read = 200ms;
    EXPECT_FALSE(line_client::exchange(slow.port(), Json::object(), short_read));
    line_client::Timeouts zero_read;
    zero_read.read = 0ms;
    EXPECT_FALSE(line_client::exchange(slow.port(), Json::object(), zero_read));
}

// A server on a starved machine answers a request line that did not come whole in time
// with "line_incomplete" (the engine's protocol): nothing of it was done, so it goes once
// more on a fresh connection, and only once.
TEST(line_client, a_line_the_server_did_not_get_whole_is_sent_once_more) {
    const std::string incomplete =
        R"({"error":"Bad request: no whole request line in 10.0 s","error_code":"line_incomplete","success":false})"
        "\n";
    struct Case {
        const char* name;
        int incomplete_replies;
        std::size_t requests;
        std::optional<Json> expected;
    };
    const Case cases[] = {
        {"whole at once", 0, 1, Json{{"ok", true}}},
        {"whole the second time", 1, 2, Json{{"ok", true}}},
        {"never whole", 5, 2, *json::parse(incomplete)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int left = c.incomplete_replies;
        LineServer server([&](const std::string&) { return left-- > 0 ? incomplete : std::string("{\"ok\":true}\n"); });
        EXPECT_EQ(line_client::exchange(server.port(), Json{{"command", "ping"}}, {}), c.expected);
        EXPECT_EQ(server.requests(), std::vector<std::string>(c.requests, R"({"command":"ping"})"));
    }
}

// A reply that still says "line_incomplete" after the second sending counts as busy, as
// "busy" does: the request may be sent again later.
TEST(line_client, busy_and_a_line_still_not_whole_say_try_later) {
    struct Case {
        const char* reply;
        bool busy;
    };
    const Case cases[] = {
        {R"({"error_code":"busy","success":false})", true},
        {R"({"error_code":"line_incomplete","success":false})", true},
        {R"({"error_code":"bad_request","success":false})", false},
        {R"({"success":true,"text":"busy"})", false},
        {R"("busy")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(line_client::reply_says_busy(*json::parse(c.reply)), c.busy);
    }
}

namespace {

// A loopback TCP socket bound to `port`, with SO_REUSEADDR when `reuse`; the errno of a
// failed bind, or 0.
int bind_error(std::uint16_t port, bool reuse, UniqueFd* out = nullptr) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int yes = 1;
    if (reuse) ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int error = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
    if (out) *out = std::move(fd);
    return error;
}

}  // namespace

// The port a test is handed stays its own: nothing answers there, another listener cannot
// take it, and the program the test tells to listen there (with SO_REUSEADDR) can.
TEST(reserved_port, stays_taken_until_the_program_under_test_listens_there) {
    const testkit::ReservedPort reserved;
    ASSERT_NE(reserved.port(), 0);
    EXPECT_FALSE(line_client::exchange(reserved.port(), Json::object(), {}));
    EXPECT_EQ(bind_error(reserved.port(), false), EADDRINUSE);

    UniqueFd program;
    ASSERT_EQ(bind_error(reserved.port(), true, &program), 0);
    ASSERT_EQ(::listen(program.get(), 4), 0);
    std::thread answer([&] {
        UniqueFd client(::accept4(program.get(), nullptr, nullptr, SOCK_CLOEXEC));
        char c;
        while (::recv(client.get(), &c, 1, 0) == 1 && c != '\n') {
        }
        const std::string reply = "{\"running\":true}\n";
        (void)::send(client.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
    });
    EXPECT_EQ(line_client::exchange(reserved.port(), Json::object(), {}), (Json{{"running", true}}));
    answer.join();
}
