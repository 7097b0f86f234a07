/*
 * Checks a request head before it is served. is_loopback_host decides whether a Host value names
 * this machine's loopback. foreign_caller_reason uses that check together with the Origin header
 * to refuse requests from browsers. bearer_key_matches compares an Authorization value with the
 * key, and its running time does not depend on where the two texts first differ.
 */
#include "voxl/serve/request_gate.h"

#include <cstdint>

#include "common/text.h"
#include "voxl/serve/http_response.h"

namespace voxl::serve {
namespace {

// "127.a.b.c" with each number 0 to 255 and at most three digits.
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    std::size_t pos = 0;
    while (pos <= host.size()) {
        const auto dot = host.find('.', pos);
        const std::string_view part = host.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
    // The host is trimmed and lowered first, so "LOCALHOST:80" is accepted.
    const std::string lowered = voxloom::text::ascii_lower(voxloom::text::trim(host));
    std::string_view name = lowered;
    if (name.starts_with("[")) {
        const auto close = name.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = name.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(":")) return false;
        // Only the exact text "::1" inside the brackets counts: "[0:0:0:0:0:0:0:1]" is refused.
        return name.substr(1, close - 1) == "::1";
    }
    // An unbracketed IPv6 address such as "::1" fails here, because its "port" ":1" holds a colon.
    // "localhost:" is refused for its empty port.
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
        const std::string_view port = name.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
        name = name.substr(0, colon);
    }
    return name == "localhost" || is_loopback_ipv4(name);
}

std::optional<std::string> foreign_caller_reason(const HttpRequestHead& head) {
    // Any Origin refuses the request, even one naming localhost.
    if (header_value(head.headers, "origin")) return "requests from web pages are not accepted";
    if (const auto host = header_value(head.headers, "host"); host && !is_loopback_host(*host))
        return "host '" + echoed_text(*host) + "' is not a loopback address";
    return std::nullopt;
}

bool bearer_key_matches(const std::optional<std::string>& authorization, std::string_view key) {
    const std::string expected = "Bearer " + std::string(key);
    const std::string_view given = authorization ? std::string_view(*authorization) : std::string_view();
    // Every byte of the expected text is compared, whatever the given length.
    std::uint8_t difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto a = static_cast<std::uint8_t>(expected[i]);
        // Past the end of the given text, ~a is compared, which always differs from a, so a
        // shorter given text can never match.
        const auto b = i < given.size() ? static_cast<std::uint8_t>(given[i]) : static_cast<std::uint8_t>(~a);
        difference |= static_cast<std::uint8_t>(a ^ b);
    }
    // An empty key never matches, even for "Bearer ".
    return difference == 0 && !key.empty();
}

}  // namespace voxl::serve
