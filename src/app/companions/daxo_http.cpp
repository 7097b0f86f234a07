/*
 * Builds, sends and reads one HTTP/1.1 exchange with Daxo's loopback service over a raw socket.
 * daxo_http_request connects, sets the timeouts, sends the bytes from compose_daxo_request, reads
 * until the peer closes, then hands the whole reply to parse_daxo_response. The parser splits head
 * from body at the first blank line and takes the status from the head's second word. It requires
 * the body to be JSON, then answers the body for 200, an auth failure for 401, and for any other
 * status a failure object built from the body.
 */
#include "app/companions/daxo_http.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "common/loopback_socket.h"
#include "common/os_error.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::chrono::milliseconds kConnectTimeout{3000};
constexpr std::chrono::milliseconds kWriteTimeout{10000};
constexpr std::size_t kReadPiece = 8192;

// The words of the head, split at runs of white space.
std::vector<std::string> words_of(std::string_view head) {
    std::vector<std::string> words;
    std::string current;
    // decode_at advances pos, so each step consumes one whole code point and multi-byte characters
    // are copied into the word intact.
    for (std::size_t pos = 0; pos < head.size();) {
        const std::size_t start = pos;
        const char32_t cp = text::decode_at(head, pos);
        if (text::is_white_space(cp)) {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current.append(head.substr(start, pos - start));
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

// Digits only, one leading "+" allowed, at most 65535.
std::optional<std::uint16_t> status_code(std::string_view word) {
    // A word such as "+200" is read as 200, while a lone "+" leaves the word empty and is refused.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // The limit is checked after each digit, so "99999" is refused at its fifth digit and no
        // long run of digits can overflow the 32-bit value.
        if (value > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

Json auth_failure() {
    return Json{{"ok", false}, {"kind", "auth"}, {"message", "Daxo 的 token 不对（可能刚重启过），再试一次"}};
}

Json http_failure(const Json& body, std::uint16_t status) {
    Json failure{{"ok", false}, {"status", status}};
    // The service's own kind and message are carried through when the body is an object holding
    // them as strings; otherwise the generic texts are used.
    failure["kind"] = body.is_object() ? json::string_member(body, "kind").value_or("http") : "http";
    failure["message"] = body.is_object() ? json::string_member(body, "message").value_or("Daxo 返回了错误")
                                          : "Daxo 返回了错误";
    return failure;
}

}  // namespace

std::string compose_daxo_request(const DaxoHandshake& handshake, std::string_view method, std::string_view path,
                                 const std::optional<Json>& body) {
    const std::string body_text = body ? json::to_compact(*body) : std::string();
    std::string request;
    request.append(method).append(" ").append(path).append(" HTTP/1.1\r\n");
    request.append("Host: 127.0.0.1\r\n");
    request.append("X-Daxo-Token: ").append(handshake.token).append("\r\n");
    request.append("Content-Type: application/json\r\n");
    request.append("Content-Length: ").append(std::to_string(body_text.size())).append("\r\n");
    request.append("Connection: close\r\n\r\n");
    request.append(body_text);
    return request;
}

Result<Json> parse_daxo_response(std::string_view raw) {
    const std::size_t separator = raw.size() < 4 ? std::string_view::npos : raw.find("\r\n\r\n");
    if (separator == std::string_view::npos) return make_error("响应没有头体分隔");
    const std::string head = text::to_valid_utf8(raw.substr(0, separator));
    const std::vector<std::string> words = words_of(head);
    // For "HTTP/1.1 404 Not Found", words[1] is "404", so the reply becomes an http_failure with
    // status 404.
    const auto status = words.size() >= 2 ? status_code(words[1]) : std::nullopt;
    if (!status) return make_error("响应状态行不合法");

    const std::string_view body_text = raw.substr(separator + 4);
    if (auto refusal = json::strict_check(body_text)) return make_error("响应不是 JSON：" + refusal->text);
    auto body = json::parse(body_text);
    if (!body) return make_error("响应不是 JSON：");  // strict_check accepted it; cannot happen
    if (*status == 200) return std::move(*body);
    if (*status == 401) return auth_failure();
    return http_failure(*body, *status);
}

Result<Json> daxo_http_request(const DaxoHandshake& handshake, std::string_view method, std::string_view path,
                               const std::optional<Json>& body, std::chrono::seconds read_timeout) {
    LoopbackConnection connection = connect_loopback(handshake.port, kConnectTimeout);
    if (!connection.socket) return make_error("connect: " + connection.error);
    const int socket = connection.socket.get();
    set_socket_timeouts(socket, read_timeout, kWriteTimeout);

    const std::string request = compose_daxo_request(handshake, method, path, body);
    // send may write only part of the buffer, so the loop resumes at the offset already sent.
    // MSG_NOSIGNAL makes a closed peer come back as an error return instead of SIGPIPE.
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error("write: " + os_error_text(errno));
        }
        sent += static_cast<std::size_t>(n);
    }

    std::string reply;
    char buffer[kReadPiece];
    for (;;) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // The request asked for Connection: close, so the reply ends when the service closes and
        // recv returns 0. Content-Length is never read.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error("read: " + os_error_text(errno));
        }
        reply.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each piece, so up to one read past the limit is buffered
        // before the exchange fails.
        if (reply.size() > kDaxoMaxReplyBytes) return make_error("Daxo 响应过大");
    }
    return parse_daxo_response(reply);
}

}  // namespace voxloom::app
