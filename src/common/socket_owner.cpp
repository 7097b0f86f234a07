#include "common/socket_owner.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "common/files.h"

namespace voxloom::socket_owner {
namespace {

constexpr std::string_view kListenState = "0A";

// Addresses as the tables write them (each 32-bit word in host order, as hexadecimal)
// that accept a connection to 127.0.0.1.
constexpr std::string_view kLoopbackAddresses[] = {
    "0100007F",                          // 127.0.0.1
    "00000000",                          // 0.0.0.0
    "00000000000000000000000000000000",  // :: (dual stack unless IPV6_V6ONLY)
    "0000000000000000FFFF00000100007F",  // ::ffff:127.0.0.1
};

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
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

bool accepts_loopback(std::string_view address) {
    for (std::string_view candidate : kLoopbackAddresses)
        if (address.size() == candidate.size() &&
            std::equal(address.begin(), address.end(), candidate.begin(),
                       [](char a, char b) { return (a >= 'a' && a <= 'f' ? char(a - 32) : a) == b; }))
            return true;
    return false;
}

}  // namespace

std::vector<uid_t> listener_uids_in_table(std::string_view table, std::uint16_t port) {
    std::vector<uid_t> uids;
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = std::min(table.find('\n', start), table.size());
        const std::vector<std::string_view> fields = fields_of(table.substr(start, end - start));
        start = end + 1;
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
        if (fields.size() < 8 || fields[3] != kListenState) continue;
        const std::size_t colon = fields[1].rfind(':');
        if (colon == std::string_view::npos) continue;
        const auto local_port = number<std::uint16_t>(fields[1].substr(colon + 1), 16);
        const auto uid = number<uid_t>(fields[7], 10);
        if (!local_port || !uid || *local_port != port || !accepts_loopback(fields[1].substr(0, colon))) continue;
        uids.push_back(*uid);
    }
    return uids;
}

std::vector<uid_t> listener_uids(std::uint16_t port, const std::filesystem::path& proc_net) {
    std::vector<uid_t> uids;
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
    return std::any_of(uids.begin(), uids.end(), [&](uid_t uid) { return uid != self; });
}

}  // namespace voxloom::socket_owner
