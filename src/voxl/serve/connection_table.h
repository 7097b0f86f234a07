#pragma once
// What a client of voxl serve can hold, what bounds it, and what takes it back from a
// client that falls behind. The server is open to every local user when no key is set, so
// nothing here may be held for long with little traffic.
//   - A place in this table, with its socket and its thread: at most 256 at once (more
//     wait in the listener's queue). A request must come at the minimum rate (64 KiB/s
//     over its whole read, after a 2 s grace) or give its place to a newcomer, and its
//     head must end within 30 s, its body within 60 s and one more second for each 64 KiB
//     of body data. Only the head's bytes and the body's data count: the framing of a
//     chunked body counts for nothing. After its answer a connection lingers at most 2 s
//     (8 MiB dropped) and is the first to give its place. A connection being answered keeps
//     its place, but those cannot fill the table, so the accept loop never waits on them
//     for long: at most 17 wait for the engine (below), every other answer is ready
//     within a model check's limit, and every answer is written within 120 s whatever
//     the client reads.
//   - Memory of the head: at most 64 KiB. Of a chunked body's framing: a line of 4 KiB,
//     the extensions of the whole body 4 KiB, the trailer 4 KiB; beyond each, a 400.
//   - A share of the body budget (2 x 512 MiB, all requests together): only the body data
//     that has arrived, whatever length the request declares; given back when the request
//     ends. Beyond it a 503 with Retry-After.
//   - A saved upload (a file in the upload folder): only for a complete body, which still
//     holds its share; removed when its request ends. So the budget bounds them too.
//   - A place in the transcription queue: at most 16 wait (TranscriptionWorker), beyond
//     them a prompt 503 with Retry-After. A client that hangs up leaves the queue at once,
//     or has its running task given up.
//   - The engine's time: one task at a time, within the task's deadline, given up when
//     its client hangs up.
//   - A model check (a Python child) for "/health", "/v1/models" and each transcription:
//     one at a time, at most ServeSettings::model_check_limit (5 s), answers shared.
//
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
