// The connection table of voxl serve: which connection gives up its place when a new one
// finds the table full.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "common/process/unique_fd.h"
#include "voxl/serve/connection_table.h"

namespace {

using voxl::serve::ConnectionTable;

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

TEST(serve_connections, the_connection_slowest_to_send_its_request_makes_room) {
    struct Case {
        const char* what;
        std::vector<std::string> events;  // before the newcomer: "progress N", "answering N"
        int evicted;                      // which of the three older ones goes
    };
    const Case cases[] = {
        {"nothing received yet: the oldest", {}, 0},
        {"the one idle longest", {"progress 0", "progress 2"}, 1},
        {"bodies count as heads do", {"progress 1", "progress 0", "progress 2", "progress 1"}, 0},
        {"one being answered keeps its place", {"answering 0", "progress 1"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionTable table(3);
        std::array<Connection, 3> older{open_connection(), open_connection(), open_connection()};
        for (Connection& connection : older) connection.id = table.admit(connection.server.get());
        for (const std::string& event : c.events) {
            const std::size_t which = std::stoul(event.substr(event.find(' ') + 1));
            if (event.starts_with("progress")) table.progressed(older[which].id);
            if (event.starts_with("answering")) {
                EXPECT_FALSE(table.reading_over(older[which].id));
            }
        }
        Connection newcomer = open_connection();
        // The chosen one's owner sees the end of its stream and leaves; then the newcomer fits.
        std::thread owner([&] {
            for (;;) {
                for (std::size_t i = 0; i < older.size(); ++i) {
                    if (!was_shut_down(older[i])) continue;
                    EXPECT_EQ(static_cast<int>(i), c.evicted);
                    EXPECT_TRUE(table.reading_over(older[i].id));
                    table.remove(older[i].id);
                    return;
                }
                std::this_thread::yield();
            }
        });
        newcomer.id = table.admit(newcomer.server.get());
        owner.join();
        EXPECT_FALSE(was_shut_down(newcomer));
        for (std::size_t i = 0; i < older.size(); ++i)
            if (static_cast<int>(i) != c.evicted) {
                EXPECT_FALSE(was_shut_down(older[i])) << i;
            }
        EXPECT_FALSE(table.reading_over(newcomer.id));
    }
}

}  // namespace
