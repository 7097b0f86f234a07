/*
 * Finds where a request head ends in the bytes received so far, parses it into an HttpRequestHead,
 * and answers questions about it: a header's value, the path, how the body is framed and whether
 * to send 100 Continue. head_length is called on the growing input first, and only the prefix it
 * measures goes to parse_request_head, whose result the other functions read. No state is kept
 * between calls.
 */
#include "voxl/serve/http_head.h"

#include <limits>

#include "common/text.h"

namespace voxl::serve {
namespace {

namespace text = voxloom::text;

// Only these six ASCII bytes count as space, so no byte of a multi-byte UTF-8 character is ever
// trimmed or splits a word.
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

// The lines of `head` (LF removed; the last one may lack it).
std::vector<std::string_view> split_lines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const auto lf = head.find('\n');
        // With no LF left, substr(0, npos) takes the rest, so a last line without LF is kept,
        // while a head ending in LF adds no empty line after it.
        lines.push_back(head.substr(0, lf));
        if (lf == std::string_view::npos) break;
        head.remove_prefix(lf + 1);
    }
    return lines;
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && is_ascii_space(line[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && !is_ascii_space(line[pos])) ++pos;
        if (pos > start) words.push_back(line.substr(start, pos - start));
    }
    return words;
}

}  // namespace

std::optional<std::size_t> head_length(std::string_view received) {
    // The request line cannot end the head even when blank, so the search starts after it: for
    // "GET / HTTP/1.1\r\n\r\n" the second line is "\r", empty once trimmed, and the length is 18.
    const auto first_lf = received.find('\n');
    if (first_lf == std::string_view::npos) return std::nullopt;
    std::size_t pos = first_lf + 1;
    while (pos < received.size()) {
        const auto lf = received.find('\n', pos);
        if (lf == std::string_view::npos) return std::nullopt;
        if (trim_ascii(received.substr(pos, lf - pos)).empty()) return lf + 1;
        pos = lf + 1;
    }
    return std::nullopt;
}

voxloom::Result<HttpRequestHead> parse_request_head(std::string_view head) {
    const auto lines = split_lines(head);
    HttpRequestHead parsed;
    parsed.target = "/";
    if (lines.empty()) return parsed;
    if (!text::is_valid_utf8(lines.front())) return voxloom::make_error("read request line failed: invalid UTF-8");
    const auto words = words_of(lines.front());
    if (!words.empty()) parsed.method = std::string(words[0]);
    if (words.size() > 1) parsed.target = std::string(words[1]);
    if (words.size() > 2) parsed.version = std::string(words[2]);
    // A blank line stops the loop, so bytes after it are never read; each line before it is UTF-8
    // checked.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!text::is_valid_utf8(line)) return voxloom::make_error("read header failed: invalid UTF-8");
        if (trim_ascii(line).empty()) break;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Only the first colon splits, so "Host: a:80" gives the name "Host" and the value "a:80".
        parsed.headers.push_back(HttpHeader{std::string(trim_ascii(line.substr(0, colon))),
                                            std::string(trim_ascii(line.substr(colon + 1)))});
    }
    return parsed;
}

std::optional<std::string> header_value(const std::vector<HttpHeader>& headers, std::string_view name) {
    // Both sides are lowered, and the first match in arrival order wins over any later duplicate.
    const std::string wanted = text::ascii_lower(name);
    for (const HttpHeader& header : headers)
        if (text::ascii_lower(header.name) == wanted) return header.value;
    return std::nullopt;
}

std::string request_path(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

std::optional<std::uint64_t> parse_decimal(std::string_view digits) {
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying so value * 10 + digit stays within uint64: after
        // 1844674407370955161, digit 5 gives the maximum but digit 6 exceeds (max - 6) / 10 and
        // returns nothing.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

BodyFraming body_framing(const HttpRequestHead& head) {
    if (const auto coding = header_value(head.headers, "transfer-encoding")) {
        const std::string lowered = text::ascii_lower(*coding);
        // Only the coding after the last comma counts: "gzip, chunked" is chunked, while "chunked,
        // gzip" falls through to Content-Length.
        const auto comma = lowered.rfind(',');
        const std::string_view last = trim_ascii(std::string_view(lowered).substr(comma == std::string::npos ? 0 : comma + 1));
        if (last == "chunked") return BodyFraming{BodyFraming::Kind::Chunked, 0};
    }
    if (const auto length = header_value(head.headers, "content-length"))
        if (const auto value = parse_decimal(*length)) return BodyFraming{BodyFraming::Kind::Length, *value};
    return BodyFraming{};
}

bool expects_continue(const HttpRequestHead& head) {
    // An HTTP/1.0 client's expectation is ignored: it may not be sent an interim response.
    const auto expect = header_value(head.headers, "expect");
    return expect && text::ascii_lower(*expect) == "100-continue" && takes_interim_responses(head);
}

bool takes_interim_responses(const HttpRequestHead& head) {
    // "HTTP/1." and a minor version from 1 to 9, case kept as the protocol writes it.
    const std::string_view version = head.version;
    // The exact size of eight rejects "HTTP/1.10" as well as "HTTP/1.0".
    return version.size() == 8 && version.starts_with("HTTP/1.") && version.back() >= '1' && version.back() <= '9';
}

}  // namespace voxl::serve
