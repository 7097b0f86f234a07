#pragma once
// What a client of voxl serve can hold, what bounds it, and what takes it back from a
// client that stops moving. The server is open to every local user when no key is set, so
// nothing here may be held for long with little traffic. A client is judged only by the
// time it takes itself: the time the server waits on its empty socket. Bytes that have
// arrived and the server has not read yet count for the client, and the time the server
// takes between reads (a busy machine, a running transcription) counts for nothing, as
// does a wait its reader came back from late, to bytes that came meanwhile (client_wait.h).
//   - A place in this table, with its socket and its thread: at most 256 at once (more
//     wait in the listener's queue). Taken back when a newcomer needs it: first from a
//     connection that lingers after its answer (at most 2 s, 8 MiB dropped), then from a
//     request that falls behind the minimum rate (below). Taken back in any case from a
//     head that kept the server waiting 30 s in all, from a body that sent nothing for
//     10 s (with a 408 where one can still be written), and from an answer whose client
//     takes no byte of it for 10 s (and from any answer after 120 s). A connection being
//     answered keeps its place, but those cannot fill the table for long: at most 17 wait
//     for the engine (below), every other answer is ready within a model check's limit,
//     and every answer is given up once its client stops taking it.
//   - The minimum rate, asked of a request only when a newcomer needs its place or its
//     share of the body budget: 64 KiB a second of the time its client kept the server
//     waiting, after a 2 s grace. Only the head's bytes and the body's data count (the
//     framing of a chunked body counts for nothing), and what they earn by coming fast
//     never reaches more than 10 s ahead: a fast start buys no long silence after it. A
//     request that keeps up, however long it takes, is never asked to go.
//   - Memory of the head: at most 64 KiB. Of a chunked body's framing: a line of 4 KiB,
//     the extensions of the whole body 4 KiB, the trailer 4 KiB; beyond each, a 400. Text a
//     request sent is echoed in an answer 100 bytes at most, so that every error answer
//     fits in the socket's buffers.
//   - A share of the body budget (2 x 512 MiB, all requests together): only the body data
//     that has arrived, whatever length the request declares. Given back at once when the
//     body ends unread (it sent nothing for 10 s, or its place was taken back). When a
//     body that keeps up with the minimum rate finds the budget full, the bodies that
//     fall behind it give their shares back (their connections are closed, as for a
//     place); when they cannot free enough, it gets a 503 with Retry-After. Once more than
//     half the budget is held, a body that falls behind may not grow: it gets a 503 with
//     Retry-After, and its share comes back (so a trickle never keeps the budget for long).
//   - A saved upload (a file in the upload folder): only for a complete body, which still
//     holds its share; removed when its request ends. So the budget bounds them too.
//   - A place in the transcription queue: at most 16 wait (TranscriptionWorker), beyond
//     them a prompt 503 with Retry-After. A client that hangs up leaves the queue at once,
//     or has its running task given up.
//   - The engine's time: one task at a time, within the task's deadline, given up when
//     its client hangs up.
//   - A model check (a Python child) for "/health", "/v1/models" and each transcription:
//     one at a time (one of a single model and one of the catalog), answers shared. A
//     request waits for it at most ServeSettings::model_check_limit (5 s), then goes by
//     the last "installed" answer found for the model; with none, the upload gets a 503
//     with Retry-After. The check runs on, on its own thread, to keep its answer for the
//     requests after it, and is ended at ServeSettings::model_check_cap (120 s) whoever
//     waits for it; a client that hangs up does not stop it.
//
// The connections voxl serve is answering, at most a fixed number at once. When a newly
// accepted connection finds the table full, one connection that can spare its place gives
// it up, and its socket is shut down (its owner sees the end of the stream):
//   1. first one whose answer has been written and that only lingers before it closes
//      (the one lingering longest);
//   2. else one still reading its request (its head or its body) whose owner waits on its
//      empty socket now, that has fallen behind the minimum rate, none of whose bytes that
//      arrived is waiting unread, and whose client has no bytes still on their way to it
//      (written into its socket, and not moved across yet: the system moves them as the
//      server's socket makes room, and on a busy machine that can lag behind the reads)
//      (the one that has gone longest without receiving a byte). A request whose bytes
//      have all been read is never taken: it is answered.
// A request falls behind when the time its owner has spent waiting on its empty socket
// outgrows its credit: the grace, plus a second for every `min_rate` bytes received, the
// credit never reaching beyond the window.
// A connection whose owner is not waiting on its empty socket (it reads, counts or holds
// what it has read), one with bytes the server has not read yet, one that keeps up with
// the minimum rate, and one being answered keep their places;
// so does the newcomer itself. When no connection can spare its place, the newcomer waits
// until one can (or one ends), and the listener's queue holds those that come after it.
// The table also keeps the body budget: the body data each connection holds.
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
        // Bytes a second a request must keep up with, counted over the time its owner
        // waited on its empty socket...
        std::uint64_t min_rate;
        // ...once this much of that time has been taken off...
        std::chrono::milliseconds grace;
        // ...and what received bytes earn never reaches further ahead than this.
        std::chrono::milliseconds window;
        // The body data all connections may hold together (bytes).
        std::uint64_t body_budget;
    };

    // Whether the client of the connection `fd` has written bytes that have not reached it
    // yet: the system's table of sockets asked about its loopback peer (loopback_peer.h).
    static bool client_bytes_on_the_way(int fd);

    explicit ConnectionTable(Limits limits, std::function<Clock::time_point()> now = Clock::now,
                             std::function<bool(int fd)> bytes_on_the_way = client_bytes_on_the_way)
        : limits_(limits), now_(std::move(now)), bytes_on_the_way_(std::move(bytes_on_the_way)) {}
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // Enters the socket `fd` just accepted; the answer names it below. When the table is
    // full, waits until the connection fits, making room as said above.
    std::uint64_t admit(int fd);
    // The connection's owner found its socket empty and waits for its client: the time
    // from now until bytes arrive is the client's. An owner that waits on says so again
    // every kWaitSlice (client_wait.h).
    void waiting(std::uint64_t id);
    // `bytes` of the request have arrived on the connection (a wait has ended).
    void progressed(std::uint64_t id, std::size_t bytes);
    // Reading the request has ended, however it ended. True when the socket was shut down
    // to make room (the request is then dropped).
    bool reading_over(std::uint64_t id);
    // The answer has been written; the connection lingers a moment before it closes.
    void lingering(std::uint64_t id);
    // The linger has ended: the socket is never shut down from here again.
    void linger_over(std::uint64_t id);
    // The body data the connection holds grows to `bytes` (it never shrinks here). Once
    // more than half the budget would be held, only while the connection keeps up with the
    // minimum rate. When the budget has no room and the connection keeps up, bodies that
    // fall behind it give their shares back (their sockets are shut down, as for a place)
    // and this waits until theirs are given back. False when the room cannot be made, or
    // when this connection's own socket has been shut down meanwhile.
    bool hold_body(std::uint64_t id, std::uint64_t bytes);
    // The connection holds no body data any more (its body will not be used, or its
    // request has ended).
    void release_body(std::uint64_t id);
    // The connection has ended (what it held is given back). Its socket may be closed only after reading_over() (when
    // it never lingered), after linger_over(), or after this.
    void remove(std::uint64_t id);

private:
    enum class Stage { Reading, Answering, Lingering, Closing };
    struct Entry {
        std::uint64_t id;
        int fd;
        Stage stage = Stage::Reading;
        bool shut_down = false;  // to make room; it leaves once its owner sees the end
        // What it may still keep its owner waiting: the grace, less the waits that ended,
        // plus what its bytes earned (never more than the window)...
        Clock::duration credit{};
        // ...less the wait going on: since when, and when the bytes first seen waiting
        // unread in its socket are taken to have arrived (the wait is the client's only
        // until then).
        std::optional<Clock::time_point> waiting_since;
        std::optional<Clock::time_point> bytes_seen_at;
        std::uint64_t body_held = 0;  // its share of the body budget (bytes)
        std::uint64_t last_event = 0;  // a stamp of the order of events, not a time
    };
    // Closes the wait going on, counting it up to `now` or to when its bytes arrived.
    static void wait_over(Entry& entry, Clock::time_point now);
    bool behind_rate(Entry& entry, Clock::time_point now) const;
    // Whether the connection may be made to give its place or its body's share up now.
    bool may_be_taken(Entry& entry, Clock::time_point now) const;
    // Whether the client of `entry` has bytes on their way to it. They count as arrived:
    // the wait going on is no longer its client's, and it keeps its place.
    bool still_sending(Entry& entry, Clock::time_point now);
    // The connection that gives up its place now, or none.
    Entry* spare_entry();
    // Shuts the socket of `entry` down to make room (its owner sees the end of the stream),
    // and says so in the log.
    static void take_back(Entry& entry, Clock::time_point now);
    // Makes room in the budget for `more` bytes of `asking`: shuts down bodies that fall
    // behind the rate, oldest event first, when they hold enough together. Whether it did.
    bool take_back_bodies(const Entry& asking, std::uint64_t more, Clock::time_point now);
    Entry* find(std::uint64_t id);

    Limits limits_;
    std::function<Clock::time_point()> now_;
    std::function<bool(int fd)> bytes_on_the_way_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;  // oldest first
    std::uint64_t body_held_ = 0;  // all connections together
    std::uint64_t next_id_ = 1;
    std::uint64_t next_stamp_ = 1;
};

}  // namespace voxl::serve
