// The connection table of voxl serve: which connection gives up its place when a new one
// finds the table full, and that the newcomer waits when none can spare one; and that an
// answer read too slowly does not keep its connection past the answer's limit.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/process/unique_fd.h"
#include "support/eventually.h"
#include "voxl/serve/connection_table.h"
#include "voxl/serve/request_reader.h"

namespace {

using voxl::serve::ConnectionTable;
using namespace std::chrono_literals;

// One connection as a socket pair: the server's end is entered in the table, the
// client's end shows whether the server's was shut down.
struct Connection {
    voxloom::UniqueFd server;
    voxloom::UniqueFd client;
    std::uint64_t id = 0;
};

Connection open_connection() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw std::runtime_error("socketpair");
    return Connection{voxloom::UniqueFd(ends[0]), voxloom::UniqueFd(ends[1]), 0};
}

// The server's end was shut down: the client reads the end of the stream at once.
bool was_shut_down(const Connection& c) {
    char byte = 0;
    return ::recv(c.client.get(), &byte, 1, MSG_DONTWAIT) == 0;
}

// A table of three, with a clock the test moves: requests must keep up with 1000 bytes a
// second once their first second is taken off.
struct Fixture {
    std::atomic<std::int64_t> now_ms{1'000'000};
    ConnectionTable table{ConnectionTable::Limits{3, 1000, 1000ms},
                          [this] { return ConnectionTable::Clock::time_point(std::chrono::milliseconds(now_ms.load())); }};
    std::array<Connection, 3> older{open_connection(), open_connection(), open_connection()};

    // "start N" (its owner starts reading), "bytes N COUNT", "answer N" (its request has
    // been read), "linger N" (its answer has been written), "advance MS".
    void apply(const std::string& event) {
        std::istringstream words(event);
        std::string verb;
        std::int64_t a = 0;
        std::int64_t b = 0;
        words >> verb >> a >> b;
        if (verb == "advance") {
            now_ms += a;
            return;
        }
        const std::uint64_t id = older.at(static_cast<std::size_t>(a)).id;
        if (verb == "start") table.reading_started(id);
        if (verb == "bytes") table.progressed(id, static_cast<std::size_t>(b));
        if (verb == "answer") EXPECT_FALSE(table.reading_over(id));
        if (verb == "linger") table.lingering(id);
    }
};

TEST(serve_connections, a_newcomer_takes_the_place_of_one_that_can_spare_it) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // before the newcomer comes
        std::vector<std::string> after;   // while it waits
        int gives_way;                    // which of the three older ones goes
    };
    const Case cases[] = {
        {"nothing received since reading started: the one idle longest",
         {"start 0", "start 1", "start 2", "bytes 0 10", "advance 3000"}, {}, 1},
        {"one that lingers after its answer goes before requests far behind",
         {"start 0", "start 1", "start 2", "advance 3000", "answer 2", "linger 2"}, {}, 2},
        {"of two that linger, the one lingering longest",
         {"start 0", "start 1", "start 2", "answer 1", "answer 0", "linger 1", "linger 0"}, {}, 1},
        {"one that keeps up with the minimum rate stays",
         {"start 0", "start 1", "start 2", "bytes 0 3000", "bytes 1 2000", "advance 3000"}, {}, 2},
        {"the rate counts from the start, not the last moment",
         {"start 0", "start 1", "start 2", "bytes 0 5000", "advance 4000", "bytes 1 200", "bytes 2 200"}, {}, 1},
        {"none can spare a place yet: the newcomer waits until one falls behind",
         {"start 1", "answer 2", "advance 500"}, {"advance 600", "advance 5000"}, 1},
        {"none can spare a place yet: the newcomer waits until one lingers",
         {"answer 0", "answer 1", "answer 2"}, {"advance 60000", "linger 2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (Connection& connection : f.older) connection.id = f.table.admit(connection.server.get());
        for (const std::string& event : c.before) f.apply(event);
        Connection newcomer = open_connection();
        std::atomic<bool> admitted{false};
        std::thread arriving([&] {
            newcomer.id = f.table.admit(newcomer.server.get());
            admitted = true;
        });
        for (const std::string& event : c.after) {
            f.apply(event);
            std::this_thread::yield();
        }
        // The chosen one's owner sees the end of its stream and leaves; then the newcomer fits.
        int chosen = -1;
        EXPECT_TRUE(voxloom::testkit::eventually(
            [&] {
                for (std::size_t i = 0; i < f.older.size(); ++i)
                    if (was_shut_down(f.older[i])) chosen = static_cast<int>(i);
                return chosen >= 0;
            },
            60s));
        ASSERT_EQ(chosen, c.gives_way);
        EXPECT_FALSE(admitted);
        (void)f.table.reading_over(f.older[chosen].id);
        f.table.linger_over(f.older[chosen].id);
        f.table.remove(f.older[chosen].id);
        arriving.join();
        EXPECT_FALSE(was_shut_down(newcomer));
        for (std::size_t i = 0; i < f.older.size(); ++i)
            if (static_cast<int>(i) != c.gives_way) {
                EXPECT_FALSE(was_shut_down(f.older[i])) << i;
            }
        EXPECT_FALSE(f.table.reading_over(newcomer.id));
    }
}

// A client that takes an answer a little at a time, each piece well within any single
// wait, has the connection ended once the answer's limit has passed, not when it is done.
TEST(serve_connections, an_answer_read_slowly_ends_at_its_limit) {
    Connection c = open_connection();
    const int small = 16 * 1024;
    ASSERT_EQ(::setsockopt(c.server.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    const std::string answer(1024 * 1024, 'a');
    std::thread writer([&] {
        voxl::serve::write_to_socket(c.server.get(), answer, 500ms);
        ::shutdown(c.server.get(), SHUT_WR);
    });
    // 1 KiB every 20 ms: the whole answer would take 20 s.
    std::size_t got = 0;
    char block[1024];
    for (;;) {
        const ssize_t n = ::recv(c.client.get(), block, sizeof block, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        std::this_thread::sleep_for(20ms);
    }
    writer.join();
    EXPECT_LT(got, answer.size());
}

}  // namespace
