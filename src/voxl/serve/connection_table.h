#pragma once
// The connections voxl serve is answering, at most a fixed number at once. When a newly
// accepted connection finds the table full, one connection that can spare its place gives
// it up, and its socket is shut down (its owner sees the end of the stream):
//   1. first one whose answer has been written and that only lingers before it closes
//      (the one lingering longest);
//   2. else one still reading its request (its head or its body) that has fallen behind
//      the minimum rate: since its owner started reading it, fewer bytes than the minimum
//      rate gives, once a grace period is taken off, have arrived (the one that has gone
//      longest without receiving a byte).
// A connection whose owner has not started reading it, one that keeps up with the minimum
// rate, and one being answered keep their places; so does the newcomer itself. When no
// connection can spare its place, the newcomer waits until one can (or one ends), and the
// listener's queue holds those that come after it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

namespace voxl::serve {

class ConnectionTable {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        std::size_t capacity;
        // Bytes a second a request must keep up with, counted from its start...
        std::uint64_t min_rate;
        // ...once this much of its time has been taken off.
        std::chrono::milliseconds grace;
    };

    explicit ConnectionTable(Limits limits, std::function<Clock::time_point()> now = Clock::now)
        : limits_(limits), now_(std::move(now)) {}
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // Enters the socket `fd` just accepted; the answer names it below. When the table is
    // full, waits until the connection fits, making room as said above.
    std::uint64_t admit(int fd);
    // The connection's owner starts reading its request: from now on its rate counts.
    void reading_started(std::uint64_t id);
    // `bytes` of the request have arrived on the connection.
    void progressed(std::uint64_t id, std::size_t bytes);
    // Reading the request has ended, however it ended. True when the socket was shut down
    // to make room (the request is then dropped).
    bool reading_over(std::uint64_t id);
    // The answer has been written; the connection lingers a moment before it closes.
    void lingering(std::uint64_t id);
    // The linger has ended: the socket is never shut down from here again.
    void linger_over(std::uint64_t id);
    // The connection has ended. Its socket may be closed only after reading_over() (when
    // it never lingered), after linger_over(), or after this.
    void remove(std::uint64_t id);

private:
    enum class Stage { Reading, Answering, Lingering, Closing };
    struct Entry {
        std::uint64_t id;
        int fd;
        Stage stage = Stage::Reading;
        bool shut_down = false;  // to make room; it leaves once its owner sees the end
        std::optional<Clock::time_point> reading_since;
        std::uint64_t received = 0;
        std::uint64_t last_event = 0;  // a stamp of the order of events, not a time
    };
    bool behind_rate(const Entry& entry, Clock::time_point now) const;
    // The connection that gives up its place now, or none.
    Entry* spare_entry();
    Entry* find(std::uint64_t id);

    Limits limits_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;  // oldest first
    std::uint64_t next_id_ = 1;
    std::uint64_t next_stamp_ = 1;
};

}  // namespace voxl::serve
