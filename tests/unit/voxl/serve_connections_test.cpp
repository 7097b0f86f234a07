// The connection table of voxl serve: which connection gives up its place when a new one
// finds the table full (judged by the time each client kept the server waiting, never by
// the server's own), and that the newcomer waits when none can spare one; which bodies
// give their share of the body budget back to one that needs it; that an answer read
// too slowly, or not at all, does not keep its connection; and which clients count as
// gone while their answer waits.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/process/unique_fd.h"
#include "support/eventually.h"
#include "voxl/serve/client_wait.h"
#include "voxl/serve/connection_table.h"
#include "voxl/serve/loopback_peer.h"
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
// second of the time their owners waited on them, once the first second is taken off, and
// what bytes earn reaches at most 5 s ahead. Bodies may hold 10,000 bytes together.
struct Fixture {
    std::atomic<std::int64_t> now_ms{1'000'000};
    std::atomic<int> clock_reads{0};  // each look of the table reads the clock
    // The server's ends whose clients have bytes on their way (sent, not moved across yet).
    std::mutex on_the_way_mutex;
    std::set<int> on_the_way;
    ConnectionTable table{ConnectionTable::Limits{3, 1000, 1000ms, 5000ms, 10'000},
                          [this] {
                              ++clock_reads;
                              return ConnectionTable::Clock::time_point(std::chrono::milliseconds(now_ms.load()));
                          },
                          [this](int fd) {
                              std::lock_guard lock(on_the_way_mutex);
                              return on_the_way.count(fd) > 0;
                          }};
    std::array<Connection, 3> older{open_connection(), open_connection(), open_connection()};
    std::set<std::size_t> waiting;  // whose owners wait on their sockets

    // As a connection's owner does it: "wait N" (it finds the socket empty and waits),
    // "bytes N COUNT" (bytes arrive, its wait ends and it reads them), "answer N" (its
    // request has been read), "linger N" (its answer has been written), "hold N BYTES"
    // (its body holds that much of the budget, which has room). "sent N COUNT": its client
    // sends bytes the owner has not read; "coming N": its client has sent bytes that have
    // not reached the server's socket yet. "watch MS": time passes while the server runs
    // (an owner that waits on an empty socket starts its wait anew every slice, as the
    // server's readers do). "advance MS": only the clock moves, as while the server
    // stands still.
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
        if (verb == "watch") {
            const std::int64_t slice = voxl::serve::kWaitSlice.count();
            for (; a >= slice; a -= slice) {
                now_ms += slice;
                for (std::size_t i : waiting)
                    if (unread(older[i]) == 0) table.waiting(older[i].id);
            }
            now_ms += a;
            return;
        }
        const auto index = static_cast<std::size_t>(a);
        Connection& connection = older.at(index);
        if (verb == "wait") {
            table.waiting(connection.id);
            waiting.insert(index);
        }
        if (verb == "sent") send_bytes(connection, static_cast<std::size_t>(b));
        if (verb == "coming") {
            std::lock_guard lock(on_the_way_mutex);
            on_the_way.insert(connection.server.get());
        }
        if (verb == "bytes") {
            // The wait ends before what arrived is read, as it does in the server's reader.
            for (std::size_t left = static_cast<std::size_t>(b); left > 0;) {
                const std::size_t piece = std::min<std::size_t>(left, 16 * 1024);
                send_bytes(connection, piece);
                if (waiting.erase(index) > 0) table.progressed(connection.id, 0);
                std::string block(piece, '\0');
                EXPECT_EQ(::recv(connection.server.get(), block.data(), piece, MSG_WAITALL), static_cast<ssize_t>(piece));
                left -= piece;
            }
            table.progressed(connection.id, static_cast<std::size_t>(b));
        }
        if (verb == "answer") {
            waiting.erase(index);
            EXPECT_FALSE(table.reading_over(connection.id));
        }
        if (verb == "linger") table.lingering(connection.id);
        if (verb == "hold") {
            EXPECT_TRUE(table.hold_body(connection.id, static_cast<std::uint64_t>(b)));
        }
    }
    static void send_bytes(const Connection& connection, std::size_t count) {
        const std::string bytes(count, 's');
        EXPECT_EQ(::send(connection.client.get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    static int unread(const Connection& connection) {
        int count = 0;
        return ::ioctl(connection.server.get(), FIONREAD, &count) == 0 ? count : -1;
    }
};

TEST(serve_connections, a_newcomer_takes_the_place_of_one_that_can_spare_it) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // before the newcomer comes
        std::vector<std::string> after;   // while it waits, none giving way before them
        int gives_way;                    // which of the three older ones goes
    };
    const Case cases[] = {
        {"nothing received while its owner waited: the one idle longest",
         {"wait 0", "wait 1", "wait 2", "bytes 0 10", "advance 3000"}, {}, 1},
        {"one that lingers after its answer goes before requests far behind",
         {"wait 0", "wait 1", "wait 2", "advance 3000", "answer 2", "linger 2"}, {}, 2},
        {"of two that linger, the one lingering longest",
         {"wait 0", "wait 1", "wait 2", "answer 1", "answer 0", "linger 1", "linger 0"}, {}, 1},
        {"one that keeps up with the minimum rate over its waits stays",
         {"wait 0", "wait 1", "watch 3000", "bytes 0 3000", "bytes 1 1000", "wait 0", "wait 1"}, {}, 1},
        {"what bytes earn by coming fast reaches only the window ahead",
         {"bytes 0 100000", "bytes 1 3500", "bytes 2 3500", "wait 0", "wait 1", "wait 2", "watch 3000", "bytes 1 1000",
          "bytes 2 1000", "wait 1", "wait 2", "watch 2200"},
         {},
         0},
        {"the rate counts over every wait, not the last one",
         {"wait 0", "wait 1", "wait 2", "watch 2000", "bytes 0 5000", "bytes 1 200", "bytes 2 200", "wait 0", "wait 1",
          "wait 2", "watch 2000"},
         {},
         1},
        {"bytes that arrived and were not read yet count for their client",
         {"wait 0", "wait 1", "advance 5000", "sent 0 10"}, {}, 1},
        {"bytes its client sent that are still on their way count for it",
         {"wait 0", "wait 1", "advance 5000", "coming 0"}, {}, 1},
        {"bytes that came while the server stood still count for their client, read or not",
         {"wait 0", "wait 1", "wait 2", "advance 10000", "sent 1 10", "sent 2 10", "bytes 0 3000", "wait 0"},
         {"watch 4100"},
         0},
        {"one whose owner is not waiting on it keeps its place, however far behind (its request may be whole)",
         {"wait 0", "watch 5000", "bytes 0 10", "wait 1", "wait 2"}, {"advance 1500"}, 1},
        {"the time the server takes between reads is not its client's",
         {"wait 0", "wait 1", "bytes 0 10", "bytes 1 10", "advance 60000", "wait 2"}, {"advance 3000"}, 2},
        {"none can spare a place yet: the newcomer waits until one falls behind",
         {"wait 1", "answer 2", "advance 500"}, {"advance 600", "advance 5000"}, 1},
        {"none can spare a place yet: the newcomer waits until one lingers",
         {"answer 0", "answer 1", "answer 2"}, {"advance 60000", "linger 2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (Connection& connection : f.older) connection.id = f.table.admit(connection.server.get());
        for (const std::string& event : c.before) f.apply(event);
        const auto shut = [&] {
            int found = -1;
            for (std::size_t i = 0; i < f.older.size(); ++i)
                if (was_shut_down(f.older[i])) found = static_cast<int>(i);
            return found;
        };
        Connection newcomer = open_connection();
        std::atomic<bool> admitted{false};
        const int reads_before = f.clock_reads;
        std::thread arriving([&] {
            newcomer.id = f.table.admit(newcomer.server.get());
            admitted = true;
        });
        if (!c.after.empty()) {
            // The newcomer has looked for a place and looks again: nobody gave way yet.
            EXPECT_TRUE(voxloom::testkit::eventually([&] { return f.clock_reads >= reads_before + 2 || shut() >= 0; }, 60s));
            EXPECT_EQ(shut(), -1);
        }
        for (const std::string& event : c.after) {
            f.apply(event);
            std::this_thread::yield();
        }
        // The chosen one's owner sees the end of its stream and leaves; then the newcomer fits.
        int chosen = -1;
        EXPECT_TRUE(voxloom::testkit::eventually([&] { return (chosen = shut()) >= 0; }, 60s));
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

// How much of an answer a client gets that takes it `pace` apart, 1 KiB at a time (or
// none at all: the client reads only once the server has given up).
std::size_t answer_taken(std::size_t size, std::chrono::milliseconds limit, std::chrono::milliseconds stall,
                         std::optional<std::chrono::milliseconds> pace) {
    Connection c = open_connection();
    const int small = 16 * 1024;
    EXPECT_EQ(::setsockopt(c.server.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    const std::string answer(size, 'a');
    std::atomic<bool> given_up{false};
    std::thread writer([&] {
        voxl::serve::write_to_socket(c.server.get(), answer, limit, stall);
        given_up = true;
        ::shutdown(c.server.get(), SHUT_WR);
    });
    if (!pace) {
        EXPECT_TRUE(voxloom::testkit::eventually([&] { return given_up.load(); }, 60s));
    }
    std::size_t got = 0;
    char block[1024];
    for (;;) {
        const ssize_t n = ::recv(c.client.get(), block, sizeof block, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (pace) std::this_thread::sleep_for(*pace);
    }
    writer.join();
    return got;
}

TEST(serve_connections, an_answer_is_given_up_by_a_client_that_stops_taking_it_or_takes_too_long) {
    // 1 KiB every 20 ms: 1 MiB would take 20 s, past a limit of half a second.
    EXPECT_LT(answer_taken(1024 * 1024, 500ms, 60s, 20ms), 1024u * 1024u);
    // A client that takes nothing: given up after the stall, long before the limit of
    // 10 minutes (the test would wait for it).
    EXPECT_LT(answer_taken(1024 * 1024, 600s, 300ms, std::nullopt), 1024u * 1024u);
    // A client that keeps taking it, each piece well within the stall, gets it whole.
    EXPECT_EQ(answer_taken(128 * 1024, 600s, 5s, 5ms), 128u * 1024u);
}

TEST(serve_connections, a_body_that_keeps_up_takes_the_budget_back_only_from_bodies_behind) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // the first two connections; the third asks
        std::uint64_t asked;              // what the third's body grows to
        bool held;
        std::vector<int> taken_back;  // whose sockets are shut down to make room
    };
    const Case cases[] = {
        {"room in the budget: held at once, whatever the others do",
         {"hold 0 4000", "wait 0", "wait 1", "advance 9000"}, 6000, true, {}},
        {"one behind gives its share back; one that keeps up keeps its own",
         {"hold 0 4000", "hold 1 5000", "wait 0", "advance 3000", "bytes 1 4000"}, 3000, true, {0}},
        {"several behind, as many as the room needs, the longest without a byte first",
         {"hold 0 3000", "hold 1 3000", "bytes 1 1", "wait 0", "wait 1", "advance 4000"}, 5000, true, {0}},
        {"several behind, all of them when it takes all",
         {"hold 0 3000", "hold 1 3000", "wait 0", "wait 1", "advance 4000"}, 9000, true, {0, 1}},
        {"none behind: refused, and nobody is closed",
         {"hold 0 4000", "hold 1 5000"}, 3000, false, {}},
        {"the asking body is behind itself: refused",
         {"hold 0 4000", "hold 1 5000", "wait 0", "wait 2", "advance 3000"}, 3000, false, {}},
        {"those behind cannot make room enough: none is closed",
         {"hold 0 1000", "hold 1 8000", "wait 0", "advance 3000"}, 3000, false, {}},
        {"more than half the budget held: a body behind may not grow, though there is room",
         {"hold 0 5000", "wait 2", "watch 3000", "bytes 2 1"}, 1000, false, {}},
        {"less than half held: a body behind grows all the same",
         {"hold 0 1000", "wait 2", "watch 3000", "bytes 2 1"}, 3000, true, {}},
        {"a body being answered keeps its share",
         {"hold 0 9000", "wait 0", "advance 3000", "answer 0"}, 3000, false, {}},
        {"bytes unread in its socket count for a body",
         {"hold 0 9000", "wait 0", "advance 3000", "sent 0 10"}, 3000, false, {}},
        {"bytes still on their way count for a body",
         {"hold 0 9000", "wait 0", "advance 3000", "coming 0"}, 3000, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        for (Connection& connection : f.older) connection.id = f.table.admit(connection.server.get());
        for (const std::string& event : c.before) f.apply(event);
        std::atomic<bool> done{false};
        bool held = false;
        std::thread asking([&] {
            held = f.table.hold_body(f.older[2].id, c.asked);
            done = true;
        });
        // The asking body waits until those taken back have given their shares back (their
        // owners see the end of the stream and let go), then it holds.
        const auto shut = [&] {
            std::vector<int> found;
            for (int i = 0; i < 2; ++i)
                if (was_shut_down(f.older[static_cast<std::size_t>(i)])) found.push_back(i);
            return found;
        };
        if (!c.taken_back.empty()) {
            EXPECT_TRUE(voxloom::testkit::eventually([&] { return shut() == c.taken_back; }, 60s)) << shut().size();
            EXPECT_FALSE(done);
            for (int i : c.taken_back) f.table.release_body(f.older[static_cast<std::size_t>(i)].id);
        }
        asking.join();
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(shut(), c.taken_back);
        EXPECT_FALSE(was_shut_down(f.older[2]));
    }
}

}  // namespace

namespace {

// A reader judges its client by the time it waits on an empty socket only: bytes that
// have arrived are read however late the server comes for them, and a wait ends at the
// budget that is left.
TEST(serve_connections, a_reader_counts_only_the_time_it_waits_for_its_client) {
    Connection c = open_connection();
    voxl::serve::SocketReader reader(c.server.get(), 60s);
    int waits = 0;
    int waits_over = 0;
    reader.on_wait([&] { ++waits; }, [&] { ++waits_over; });
    reader.set_wait_budget(0ms);
    ASSERT_EQ(::send(c.client.get(), "hello", 5, 0), 5);
    char block[16];
    // The budget is spent, but the bytes are there already.
    auto got = reader(block, sizeof block);
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value(), 5u);
    EXPECT_EQ(waits, 0);
    got = reader(block, sizeof block);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "timed out");
    // A budget left: one wait, ended by it (well before the per-read limit of a minute).
    reader.set_wait_budget(200ms);
    got = reader(block, sizeof block);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "timed out");
    EXPECT_EQ(waits, 1);
    EXPECT_LE(reader.wait_budget()->count(), 0);
    // No budget: bytes that come within a wait are read, and the per-read limit ends a wait.
    reader.set_wait_budget(std::nullopt);
    std::thread late([&] {
        std::this_thread::sleep_for(50ms);
        (void)::send(c.client.get(), "x", 1, 0);
    });
    got = reader(block, sizeof block);
    late.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value(), 1u);
    reader.set_per_read(200ms);
    got = reader(block, sizeof block);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "timed out");
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(waits_over, 3);
    // A wait of several slices starts anew with each (the socket was empty all along), so a
    // table that hears of it knows a reader that comes back late from one that waited.
    reader.set_per_read(4 * voxl::serve::kWaitSlice);
    got = reader(block, sizeof block);
    ASSERT_FALSE(got);
    EXPECT_GE(waits, 5);
    EXPECT_EQ(waits_over, 4);
}

// A loopback TCP connection: the server's end and the client's.
struct TcpPair {
    voxloom::UniqueFd server;
    voxloom::UniqueFd client;
};

// The client's socket bound to `device` when one is named (as `curl --interface lo` does),
// and the server's end with a receive buffer of `server_buffer` bytes when one is given.
TcpPair open_tcp_pair(const char* device = nullptr, int server_buffer = 0) {
    const voxloom::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // An accepted socket takes its buffer sizes from the listener.
    if (server_buffer > 0 && ::setsockopt(listener.get(), SOL_SOCKET, SO_RCVBUF, &server_buffer, sizeof server_buffer) != 0)
        throw std::runtime_error("SO_RCVBUF");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (!listener || ::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener.get(), 1) != 0 || ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("listen");
    TcpPair pair{{}, voxloom::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))};
    if (device && ::setsockopt(pair.client.get(), SOL_SOCKET, SO_BINDTODEVICE, device, std::strlen(device) + 1) != 0)
        throw std::runtime_error(std::string("SO_BINDTODEVICE: ") + std::strerror(errno));
    if (::connect(pair.client.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect");
    pair.server = voxloom::UniqueFd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    return pair;
}

// What has arrived at the client (without waiting for more).
std::string arrived(int fd) {
    std::string got;
    char block[256];
    for (ssize_t n; (n = ::recv(fd, block, sizeof block, MSG_DONTWAIT)) > 0;) got.append(block, static_cast<std::size_t>(n));
    return got;
}

TEST(serve_hang_up, a_client_that_only_shut_its_writing_side_is_still_there) {
    enum class Client { Waits, ShutsWriting, Closes, Resets };
    struct Case {
        const char* label;
        Client client;
        bool may_ask;  // HTTP/1.1: it takes interim responses
        bool gone;
        std::string told;  // what the client was sent
        const char* device = nullptr;  // the client's socket bound to it
    };
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    const Case cases[] = {
        {"waits", Client::Waits, true, false, ""},
        {"reads on after shutting its writing side", Client::ShutsWriting, true, false, interim},
        {"HTTP/1.0, reads on after shutting its writing side", Client::ShutsWriting, false, false, ""},
        {"closed its socket", Client::Closes, true, true, ""},
        // Nothing may be sent to ask it: its socket, left to the system, says so.
        {"HTTP/1.0, closed its socket", Client::Closes, false, true, ""},
        {"HTTP/1.0, reset the connection", Client::Resets, false, true, ""},
        // A socket bound to a device is found all the same.
        {"HTTP/1.0 bound to lo, reads on after shutting its writing side", Client::ShutsWriting, false, false, "", "lo"},
        {"HTTP/1.0 bound to lo, closed its socket", Client::Closes, false, true, "", "lo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TcpPair pair = open_tcp_pair(c.device);
        // The whole request has been read.
        ASSERT_EQ(::send(pair.client.get(), "GET / HTTP/1.1\r\n\r\n", 18, 0), 18);
        char block[64];
        ASSERT_EQ(::recv(pair.server.get(), block, sizeof block, 0), 18);
        switch (c.client) {
            case Client::Waits: break;
            case Client::ShutsWriting: ASSERT_EQ(::shutdown(pair.client.get(), SHUT_WR), 0); break;
            case Client::Closes: pair.client.reset(); break;
            case Client::Resets: {
                const linger abort{1, 0};
                ASSERT_EQ(::setsockopt(pair.client.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
                pair.client.reset();
                break;
            }
        }
        // The client's end of the stream (or its reset) has arrived.
        if (c.client != Client::Waits) {
            pollfd entry{pair.server.get(), POLLRDHUP, 0};
            ASSERT_EQ(::poll(&entry, 1, 20'000), 1);
        }
        voxl::serve::HangUpCheck hung_up(pair.server.get(), c.may_ask);
        if (c.gone) {
            // Asked (when it may be), a client that closed its socket answers with a reset.
            EXPECT_TRUE(voxloom::testkit::eventually([&] { return hung_up(); }, 20s));
        } else {
            for (int look = 0; look < 5; ++look) {
                EXPECT_FALSE(hung_up()) << "look " << look;
                std::this_thread::sleep_for(20ms);
            }
        }
        if (pair.client) {
            std::string told;
            // The question, once (asked again only after seconds), and nothing else.
            (void)voxloom::testkit::eventually([&] { return (told += arrived(pair.client.get())).size() >= c.told.size(); },
                                               c.told.empty() ? 0s : 20s);
            EXPECT_EQ(told, c.told);
        }
    }
}

// What a client has written and the server's socket had no room for yet is on its way, as
// the system's table of sockets tells; a client bound to a device is found too.
TEST(serve_loopback_peer, bytes_a_client_sent_that_have_not_arrived_are_on_their_way) {
    for (const char* device : {static_cast<const char*>(nullptr), "lo"}) {
        SCOPED_TRACE(device ? device : "no device");
        TcpPair pair = open_tcp_pair(device, 4096);
        EXPECT_EQ(voxl::serve::loopback_peer_socket(pair.server.get()), voxl::serve::PeerSocket::Held);
        EXPECT_EQ(voxl::serve::loopback_peer_bytes_on_the_way(pair.server.get()), 0u);
        // Far more than the server's socket holds: the rest waits in the client's.
        const std::string bytes(128 * 1024, 'b');
        const int room = static_cast<int>(bytes.size() * 2);
        ASSERT_EQ(::setsockopt(pair.client.get(), SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
        const ssize_t sent = ::send(pair.client.get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
        ASSERT_GT(sent, 64 * 1024);
        EXPECT_GT(voxl::serve::loopback_peer_bytes_on_the_way(pair.server.get()), 0u);
        // Once the server has read it all, nothing is on its way.
        std::string block(64 * 1024, '\0');
        for (std::size_t read = 0; read < static_cast<std::size_t>(sent);) {
            const ssize_t n = ::recv(pair.server.get(), block.data(), block.size(), 0);
            ASSERT_GT(n, 0);
            read += static_cast<std::size_t>(n);
        }
        EXPECT_TRUE(voxloom::testkit::eventually(
            [&] { return voxl::serve::loopback_peer_bytes_on_the_way(pair.server.get()) == 0; }, 20s));
    }
}

}  // namespace
