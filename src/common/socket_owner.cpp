#include "common/socket_owner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

#include "common/files.h"

namespace voxloom::socket_owner {
namespace {

// The state column as the tables write it for a listening socket, compared as text.
constexpr std::string_view kListenState = "0A";

// The tables write an address as its 32-bit words, each in host order as hexadecimal;
// the IPv4 value is the one in_addr holds.
constexpr std::uint32_t kAnyIpv4 = 0;
// Kept in network order so it compares directly with the parsed words, which match in_addr's
// value.
const std::uint32_t kLoopbackIpv4 = htonl(INADDR_LOOPBACK);
// The third word of an IPv4-mapped IPv6 address (bytes 00 00 ff ff).
const std::uint32_t kMappedWord = htonl(0x0000FFFFu);

// How often, and how far apart, the other end of a fresh connection is looked for: the
// system may list it a moment after connect() returned.
constexpr int kPeerLookups = 20;
// With 20 lookups and a 5 ms pause before each after the first, peer_uid gives up after about 95
// ms of waiting.
constexpr std::chrono::milliseconds kPeerLookupPause{5};

// Runs of spaces count as one separator, and leading or trailing spaces yield no empty field.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

template <typename T>
std::optional<T> number(std::string_view digits, int base) {
    T value{};
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole text must be consumed, so a trailing character is refused; a value too large for
    // T, such as a port above FFFF, also gives nothing.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

// An address of a table as what it means for IPv4: the IPv4 address itself or the one an
// IPv4-mapped IPv6 address carries. `any_ipv6` is set for "::".
struct Address {
    std::optional<std::uint32_t> ipv4;
    bool any_ipv6 = false;
};

std::optional<Address> address_of(std::string_view hex) {
    // Eight hexadecimal digits are an IPv4 entry and 32 an IPv6 one; any other length is not an
    // address.
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    std::uint32_t words[4] = {};
    for (std::size_t i = 0; i < hex.size() / 8; ++i) {
        const auto word = number<std::uint32_t>(hex.substr(i * 8, 8), 16);
        if (!word) return std::nullopt;
        words[i] = *word;
    }
    Address address;
    if (hex.size() == 8) {
        address.ipv4 = words[0];
    } else if (words[0] == 0 && words[1] == 0 && words[2] == kMappedWord) {
        // For ::ffff:a.b.c.d the words read 0, 0, kMappedWord, and then the IPv4 value, which is
        // taken as it stands.
        address.ipv4 = words[3];
    } else {
        // Other IPv6 addresses leave ipv4 empty, so they never equal an IPv4 value; only four zero
        // words mark the any-address.
        address.any_ipv6 = words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0;
    }
    return address;
}

// One row of a table: local and remote address and port, state, owner.
struct Row {
    Address local;
    std::uint16_t local_port = 0;
    Address remote;
    std::uint16_t remote_port = 0;
    std::string_view state;
    uid_t uid = 0;
};

std::optional<std::pair<Address, std::uint16_t>> end_of(std::string_view field) {
    // The port follows the last colon, in hexadecimal: a field ending in ":1F90" gives port
    // 0x1F90, which is 8080.
    const std::size_t colon = field.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto address = address_of(field.substr(0, colon));
    const auto port = number<std::uint16_t>(field.substr(colon + 1), 16);
    if (!address || !port) return std::nullopt;
    return std::make_pair(*address, *port);
}

template <typename Visit>
void for_each_row(std::string_view table, Visit visit) {
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = std::min(table.find('\n', start), table.size());
        const std::vector<std::string_view> fields = fields_of(table.substr(start, end - start));
        // `start` moves past the newline before any skip, so a rejected line never stalls the
        // loop.
        start = end + 1;
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
        if (fields.size() < 8) continue;
        // The header line also reaches here with enough fields, and it is dropped because its
        // address columns do not parse.
        const auto local = end_of(fields[1]);
        const auto remote = end_of(fields[2]);
        const auto uid = number<uid_t>(fields[7], 10);
        if (!local || !remote || !uid) continue;
        visit(Row{local->first, local->second, remote->first, remote->second, fields[3], *uid});
    }
}

bool accepts_loopback(const Address& address) {
    // An empty ipv4 is unequal to both values, so an IPv6 address other than :: is refused.
    return address.any_ipv6 || address.ipv4 == kAnyIpv4 || address.ipv4 == kLoopbackIpv4;
}

}  // namespace

std::vector<uid_t> listener_uids_in_table(std::string_view table, std::uint16_t port) {
    std::vector<uid_t> uids;
    for_each_row(table, [&](const Row& row) {
        // Each matching row adds its uid, so the same user can appear more than once.
        if (row.state == kListenState && row.local_port == port && accepts_loopback(row.local)) uids.push_back(row.uid);
    });
    return uids;
}

std::vector<uid_t> listener_uids(std::uint16_t port, const std::filesystem::path& proc_net) {
    std::vector<uid_t> uids;
    // tcp6 is read as well, because listeners bound to :: or to a mapped address are listed there.
    for (const char* table : {"tcp", "tcp6"}) {
        const auto text = files::read_all(proc_net / table);
        if (!text) continue;
        for (uid_t uid : listener_uids_in_table(*text, port)) uids.push_back(uid);
    }
    return uids;
}

bool held_by_another_user(std::uint16_t port, const std::filesystem::path& proc_net) {
    const uid_t self = ::geteuid();
    const std::vector<uid_t> uids = listener_uids(port, proc_net);
    // One foreign uid is enough; with no listener at all the answer is false.
    return std::any_of(uids.begin(), uids.end(), [&](uid_t uid) { return uid != self; });
}

std::optional<uid_t> peer_uid_in_table(std::string_view table, Ipv4End local, Ipv4End remote) {
    std::optional<uid_t> found;
    for_each_row(table, [&](const Row& row) {
        // The peer's row mirrors ours with local and remote swapped; the first match found is
        // kept.
        if (!found && row.state != kListenState && row.local.ipv4 == remote.address && row.local_port == remote.port &&
            row.remote.ipv4 == local.address && row.remote_port == local.port)
            found = row.uid;
    });
    return found;
}

std::optional<uid_t> peer_uid(int socket, const std::filesystem::path& proc_net) {
    sockaddr_in local{}, remote{};
    socklen_t local_size = sizeof local, remote_size = sizeof remote;
    // Only connected IPv4 sockets are looked up; any other socket gives nothing at once, without
    // reading a table.
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
        ::getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &remote_size) != 0 ||
        local.sin_family != AF_INET || remote.sin_family != AF_INET)
        return std::nullopt;
    // sin_addr stays in network order to match the parsed addresses, while ports are turned to
    // host order like the parsed ports.
    const Ipv4End ours{local.sin_addr.s_addr, ntohs(local.sin_port)};
    const Ipv4End theirs{remote.sin_addr.s_addr, ntohs(remote.sin_port)};
    for (int lookup = 0; lookup < kPeerLookups; ++lookup) {
        if (lookup > 0) std::this_thread::sleep_for(kPeerLookupPause);
        for (const char* table : {"tcp", "tcp6"}) {
            const auto text = files::read_all(proc_net / table);
            if (!text) continue;
            if (auto uid = peer_uid_in_table(*text, ours, theirs)) return uid;
        }
    }
    return std::nullopt;
}

}  // namespace voxloom::socket_owner
