/*
 * Reads one HTTP request from a ByteSource. read_request_head gathers bytes until head_length
 * finds the end of the head and hands the extra bytes on as rest. read_request_body continues from
 * rest by Content-Length or chunked framing, checking max_bytes and may_hold each time the body
 * grows. SocketReader serves as a socket-backed ByteSource and charges only its waiting time to an
 * optional budget. HangUpCheck, write_to_socket and close_gracefully then cover the time while the
 * answer is made, the writing of the answer and the end of the connection.
 */
#include "voxl/serve/request_reader.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/os_error.h"
#include "voxl/serve/chunked_body.h"
#include "voxl/serve/client_wait.h"
#include "voxl/serve/http_response.h"
#include "voxl/serve/loopback_peer.h"

namespace voxl::serve {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadBlock = 64 * 1024;

// poll takes an int of milliseconds. Negative waits become 0, an immediate look, and waits longer
// than a day are capped at one day so that the cast fits.
int poll_timeout_ms(std::chrono::milliseconds wait) {
    return static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, 24 * 3600 * 1000));
}

}  // namespace

voxloom::Result<ReceivedHead> read_request_head(const ByteSource& source) {
    std::string received;
    char block[8192];
    for (;;) {
        // Reads at most one byte past the cap, enough to tell a head that is too large. room is at
        // least 1 here, because a larger buffer has already been refused, so a 0 from the source
        // always means the end of the stream.
        const std::size_t room = kMaxHeadBytes + 1 - received.size();
        auto got = source(block, std::min(sizeof block, room));
        if (!got) {
            // The error names the request line until its newline has arrived.
            if (received.find('\n') == std::string::npos)
                return voxloom::make_error("read request line failed: " + got.error());
            return voxloom::make_error("read header failed: " + got.error());
        }
        if (got.value() == 0) {
            if (received.empty()) return voxloom::make_error("empty request");
            auto head = parse_request_head(received);
            if (!head) return voxloom::make_error(head.error());
            return ReceivedHead{std::move(head).value(), std::string()};
        }
        received.append(block, got.value());
        // Once the head is complete, the bytes after it go to rest as the start of the body.
        if (const auto length = head_length(received)) {
            auto head = parse_request_head(std::string_view(received).substr(0, *length));
            if (!head) return voxloom::make_error(head.error());
            return ReceivedHead{std::move(head).value(), received.substr(*length)};
        }
        if (received.size() > kMaxHeadBytes) return voxloom::make_error("request head too large");
    }
}

bool head_error_is_malformed(std::string_view error) {
    return error == "request head too large" || error.ends_with(": invalid UTF-8");
}

ReceivedBody read_request_body(const ByteSource& source, const BodyFraming& framing, std::string rest,
                               std::uint64_t max_bytes, const BodyGrowth& may_hold) {
    ReceivedBody out;
    // Every failure clears the body, so a caller never gets partial data with an error.
    const auto refused = [&] {
        out.body.clear();
        out.refused = true;
        out.error = "too many uploads at once; try again later";
        return out;
    };
    const auto too_large = [&](std::uint64_t size) {
        out.body.clear();
        out.too_large = true;
        out.error = "body too large: " + std::to_string(size) + " bytes";
        return out;
    };
    const auto read_failed = [&](const voxloom::Result<std::size_t>& got) {
        out.body.clear();
        // timed_out holds only for the exact text "timed out". A read of 0 bytes counts as an
        // early close, not a timeout.
        out.timed_out = !got && got.error() == "timed out";
        out.error = "read body failed: " + (got ? std::string("the connection closed early") : got.error());
        return out;
    };
    std::string block(kReadBlock, '\0');
    if (framing.kind == BodyFraming::Kind::None) return out;
    if (framing.kind == BodyFraming::Kind::Length) {
        // A declared length over the limit is refused before anything is read.
        if (framing.length > max_bytes) return too_large(framing.length);
        const auto length = static_cast<std::size_t>(framing.length);
        out.body = std::move(rest);
        // Bytes in rest beyond the declared length are dropped.
        if (out.body.size() > length) out.body.resize(length);
        for (;;) {
            // may_hold is asked before each read, including first with rest's size. Example: for
            // length 100 with 30 bytes in rest, it asks 30, then reads at most 70.
            if (may_hold && !may_hold(out.body.size())) return refused();
            if (out.body.size() == length) return out;
            // Never asks for more than the body still needs, so bytes after the body stay in the
            // socket.
            auto got = source(block.data(), std::min(block.size(), length - out.body.size()));
            if (!got || got.value() == 0) return read_failed(got);
            out.body.append(block.data(), got.value());
        }
    }
    ChunkedDecoder decoder(max_bytes);
    std::string pending = std::move(rest);
    for (;;) {
        auto fed = decoder.feed(pending, out.body);
        if (!fed) {
            // The size reported is the decoder's announced total, not the bytes received.
            if (fed.error() == "body too large") return too_large(decoder.announced_total());
            out.body.clear();
            out.malformed = true;
            out.error = "read body failed: " + fed.error();
            return out;
        }
        // As with a declared length: what has arrived, never more.
        if (may_hold && !may_hold(out.body.size())) return refused();
        if (decoder.done()) return out;
        auto got = source(block.data(), block.size());
        if (!got || got.value() == 0) return read_failed(got);
        pending.assign(block.data(), got.value());
    }
}

voxloom::Result<std::size_t> SocketReader::operator()(char* buffer, std::size_t capacity) {
    bool waited = false;
    for (;;) {
        // Bytes that have arrived are taken without waiting, whatever the budget says.
        const ssize_t got = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
        // 0 means the peer closed its side, which callers take as the end of the stream.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return voxloom::make_error(voxloom::os_error_text(errno));
        // A wait that ended with nothing arrived gets this one extra recv before timing out.
        if (waited) return voxloom::make_error("timed out");
        auto wait = per_read_;
        if (budget_) {
            // A spent budget times out at once, without waiting.
            if (budget_->count() <= 0) return voxloom::make_error("timed out");
            wait = std::min(wait, *budget_);
        }
        // The client's own time: from here until its bytes come (or the wait ends), in
        // slices that each start the wait anew, so that a slice its reader came back from
        // late is known (client_wait.h).
        const auto end = Clock::now() + wait;
        int ready = 0;
        int poll_errno = 0;
        for (;;) {
            if (waiting_) waiting_();
            const auto since = Clock::now();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - since);
            pollfd entry{fd_, POLLIN, 0};
            // Each poll lasts at most one kWaitSlice, so waiting_ runs again between slices.
            ready = ::poll(&entry, 1, poll_timeout_ms(std::min(left, std::chrono::milliseconds(kWaitSlice))));
            poll_errno = ready < 0 ? errno : 0;
            // An interrupted poll counts as nothing ready, and the loop waits on until end.
            if (poll_errno == EINTR) ready = 0;
            const auto now = Clock::now();
            // When data came, only the time up to judged_arrival is charged, not any delay in the
            // server coming back. Otherwise the whole slice is charged.
            if (budget_)
                *budget_ -= std::chrono::duration_cast<std::chrono::milliseconds>(
                    (ready > 0 ? judged_arrival(since, now) : now) - since);
            if (ready != 0 || now >= end) break;
        }
        if (wait_over_) wait_over_();
        if (ready < 0) return voxloom::make_error(voxloom::os_error_text(poll_errno));
        // Nothing came within the wait: one more look, then "timed out".
        waited = ready == 0;
    }
}

void write_to_socket(int fd, std::string_view bytes, std::chrono::milliseconds limit, std::chrono::milliseconds stall) {
    // Two deadlines apply: the overall end, and stall counted from the last byte taken. With a 10
    // s limit and a 2 s stall, two seconds with nothing taken end the write even with 8 s left.
    const auto end = Clock::now() + limit;
    auto last_taken = Clock::now();
    while (!bytes.empty()) {
        const auto now = Clock::now();
        const auto left = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - now),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(last_taken + stall - now));
        // The remaining bytes are left unsent, with no error reported.
        if (left.count() <= 0) return;
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, poll_timeout_ms(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        if (ready == 0) continue;  // the limit or the stall is looked at again above
        // Never more than the socket takes now: a blocking send would wait past the limit.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
        // A send of 0 bytes does not reset the stall clock.
        if (sent > 0) last_taken = Clock::now();
    }
}

bool HangUpCheck::operator()() {
    pollfd entry{fd_, POLLIN | POLLRDHUP, 0};
    // A zero timeout means the check only looks and never blocks.
    if (::poll(&entry, 1, 0) <= 0) return false;
    if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    bool ended = (entry.revents & POLLRDHUP) != 0;
    if (!ended) {
        if (!(entry.revents & POLLIN)) return false;
        char byte = 0;
        // MSG_PEEK leaves unread request bytes in place, and a peek of 0 bytes means the stream
        // has ended.
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        // Any peek failure other than a try-again counts as the client gone.
        if (got < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        ended = got == 0;
    }
    if (!ended) return false;
    // One that may not be asked is looked for on this machine, where its socket lives.
    if (!may_ask_) return loopback_peer_socket(fd_) == PeerSocket::Released;
    const auto now = Clock::now();
    // Asks at most once per reask_. The first ask goes out at once, since asked_at_ is empty.
    if (asked_at_ && now - *asked_at_ < reask_) return false;
    // Only into an empty send queue, where the few bytes go out whole: a response cut short
    // would run into the final one.
    int queued = 0;
    // SIOCOUTQ reports bytes still unsent. A failed ioctl also skips asking.
    if (::ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued != 0) return false;
    asked_at_ = now;
    const ssize_t sent =
        ::send(fd_, kContinueResponse.data(), kContinueResponse.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // Returns true only when the send fails outright, such as after a reset. A send that succeeds
    // gives its answer at a later look.
    return sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

void close_gracefully(voxloom::UniqueFd fd, std::chrono::milliseconds linger, std::size_t max_bytes,
                      const std::function<void()>& before_close) {
    // With no socket, only before_close runs.
    if (!fd) {
        if (before_close) before_close();
        return;
    }
    ::shutdown(fd.get(), SHUT_WR);
    const auto end = Clock::now() + linger;
    char block[16384];
    std::size_t dropped = 0;
    // The byte cap is checked before each read, so up to one block past max_bytes may be dropped.
    while (dropped < max_bytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) break;
        pollfd entry{fd.get(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, poll_timeout_ms(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t got = ::recv(fd.get(), block, sizeof block, 0);
        // 0 means the client closed its side, so there is nothing more to drain.
        if (got <= 0) break;
        dropped += static_cast<std::size_t>(got);
    }
    if (before_close) before_close();
}

}  // namespace voxl::serve
