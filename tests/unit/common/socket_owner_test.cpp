/*
 * Tests how socket_owner reads the kernel's TCP tables to learn which user holds a local port.
 * Parsing is checked first on hand-built table text, then the live lookups are checked on a
 * listener of this process and on one run by another user. listener_uids_in_table and
 * peer_uid_in_table take the table as a string, so the first two tests feed them the header plus
 * rows built by row(). The last test also checks that line_client::exchange_line stops at its
 * connect stage, without sending anything, when held_by_another_user reports the port as foreign.
 */
#include "common/socket_owner.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/line_exchange.h"
#include "support/foreign_listener.h"
#include "support/line_server.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;

namespace {

// Lines as /proc/net/tcp and tcp6 write them (9876 is 2694 in hexadecimal).
const char* const kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

// Builds one table row from a local address:port, a state and a uid. The remote end defaults to
// the unconnected form that listeners show. The uid is placed after the fixed columns, where the
// header names it, so a row cut before that point has no uid to read.
std::string row(const char* local, const char* state, const char* uid, const char* remote = "00000000:0000") {
    return std::string("   0: ") + local + " " + remote + " " + state + " 00000000:00000000 00:00000000 00000000  " +
           uid + "        0 12345 1 0000000000000000 100 0 0 10 0\n";
}

}  // namespace

// A uid is reported only for rows in state 0A on port 2694 whose local address accepts a
// connection to loopback. Each qualifying row adds its uid in table order, as the two-listener
// case gives {1000, 33}. A row with too few fields, or a uid that is not a number, is skipped and
// does not make the call fail.
TEST(socket_owner, listeners_that_take_a_loopback_connection_count) {
    struct Case {
        const char* label;
        std::string table;
        std::vector<uid_t> uids;
    };
    const Case cases[] = {
        {"127.0.0.1", row("0100007F:2694", "0A", "1000"), {1000}},
        {"any IPv4 address", row("00000000:2694", "0A", "0"), {0}},
        {"any IPv6 address", row("00000000000000000000000000000000:2694", "0A", "1001"), {1001}},
        {"IPv4-mapped loopback, lower case", row("0000000000000000ffff00000100007f:2694", "0A", "7"), {7}},
        {"IPv4-mapped any address", row("0000000000000000FFFF000000000000:2694", "0A", "65534"), {65534}},
        {"IPv4-mapped other address", row("0000000000000000FFFF00000200007F:2694", "0A", "5"), {}},
        {"another port", row("0100007F:2695", "0A", "1000"), {}},
        {"another address", row("0200007F:2694", "0A", "1000"), {}},
        {"IPv6 loopback alone", row("00000000000000000000000001000000:2694", "0A", "1000"), {}},
        {"a connection, not a listener", row("0100007F:2694", "01", "1000"), {}},
        {"two listeners", row("0100007F:2694", "0A", "1000") + row("00000000:2694", "0A", "33"), {1000, 33}},
        {"a line cut short", "   0: 0100007F:2694 00000000:0000 0A 00000000:00000000\n", {}},
        {"a uid that is no number", row("0100007F:2694", "0A", "x"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The header is always prepended, so the parser must pass over that line and not read it
        // as a row.
        EXPECT_EQ(socket_owner::listener_uids_in_table(kHeader + c.table, 9876), c.uids);
    }
}

// A peer is the row whose local end is theirs and whose remote end is ours, written in IPv4 or
// IPv4-mapped form. The state may be 01 or 03. Our own row, a listener row in 0A, a row pointing
// at another local port and a pure IPv6 end all give nullopt.
TEST(socket_owner, the_other_end_of_a_connection_is_found_in_either_table) {
    // Our socket 127.0.0.1:40000 (9C40) connected to 127.0.0.1:9876 (2694).
    const socket_owner::Ipv4End ours{htonl(INADDR_LOOPBACK), 40000};
    const socket_owner::Ipv4End theirs{htonl(INADDR_LOOPBACK), 9876};
    const std::string own_row = row("0100007F:9C40", "01", "1000", "0100007F:2694");
    struct Case {
        const char* label;
        std::string table;
        std::optional<uid_t> uid;
    };
    const Case cases[] = {
        {"IPv4 end", own_row + row("0100007F:2694", "01", "65534", "0100007F:9C40"), 65534},
        {"IPv4-mapped end",
         own_row + row("0000000000000000FFFF00000100007F:2694", "01", "33", "0000000000000000FFFF00000100007F:9C40"), 33},
        {"not yet accepted", row("0100007F:2694", "03", "7", "0100007F:9C40"), 7},
        {"only our own end", own_row, std::nullopt},
        {"the listener is not the end", row("0100007F:2694", "0A", "7", "0100007F:9C40"), std::nullopt},
        {"an end of another connection", row("0100007F:2694", "01", "7", "0100007F:9C41"), std::nullopt},
        {"an IPv6 end", row("00000000000000000000000001000000:2694", "01", "7", "00000000000000000000000001000000:9C40"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(socket_owner::peer_uid_in_table(kHeader + c.table, ours, theirs), c.uid);
    }
}

// Against a real listener in this process, the live lookup must find exactly our effective uid. A
// reserved port that nobody listens on is also not held by another user, so an empty uid list does
// not count as foreign.
TEST(socket_owner, our_own_listener_is_ours) {
    vt::LineServer server([](const std::string&) { return std::string("{}\n"); });
    EXPECT_EQ(socket_owner::listener_uids(server.port()), std::vector<uid_t>{::geteuid()});
    EXPECT_FALSE(socket_owner::held_by_another_user(server.port()));
    const vt::ReservedPort nobody;
    EXPECT_FALSE(socket_owner::held_by_another_user(nobody.port()));
}

// Whether this system can listen on IPv6 at all (a kernel or container without it cannot).
bool ipv6_available() {
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    // Only a successful bind to the IPv6 any address counts, not socket creation alone; the
    // descriptor is closed on both outcomes.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    ::close(fd);
    return bound;
}

TEST(socket_owner, nothing_is_sent_to_a_listener_of_another_user) {
    // Skips when the support code reports that it cannot start a listener under another user.
    if (auto why = vt::foreign_listener_unavailable()) GTEST_SKIP() << *why;
    const bool ipv6 = ipv6_available();
    std::string not_tried;
    // Every address a listener can take that accepts a connection to 127.0.0.1.
    for (const char* address : {"127.0.0.1", "0.0.0.0", "::", "::ffff:0.0.0.0", "::ffff:127.0.0.1"}) {
        SCOPED_TRACE(address);
        // Addresses containing a colon are the IPv6 forms. Without IPv6 they are collected into
        // not_tried and reported by the skip at the end, not counted as failures.
        if (!ipv6 && std::string_view(address).find(':') != std::string_view::npos) {
            not_tried += std::string(not_tried.empty() ? "" : ", ") + address;
            continue;
        }
        vt::ForeignListener foreign(address);
        if (!foreign.error().empty()) {
            ADD_FAILURE() << foreign.error();
            continue;
        }
        // The listener must first be seen as foreign. Then exchange_line must end at Connect with
        // the held-by-another-user message instead of writing the line.
        EXPECT_TRUE(socket_owner::held_by_another_user(foreign.port()));
        line_client::ExchangeLimits limits;
        limits.connect_timeout = std::chrono::milliseconds(1000);
        limits.read_timeout = std::chrono::milliseconds(1000);  // the listener never answers
        const auto outcome = line_client::exchange_line(foreign.port(), R"({"auth_token":"secret"})", limits);
        EXPECT_EQ(outcome.stage, line_client::ExchangeStage::Connect);
        EXPECT_EQ(outcome.system_error, "port " + std::to_string(foreign.port()) + " is held by another user's process");
        ::usleep(100000);
        EXPECT_EQ(foreign.received(), "");
    }
    if (!not_tried.empty()) GTEST_SKIP() << "no IPv6 on this system: not tried on " << not_tried;
}
