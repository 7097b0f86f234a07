#pragma once
// The connections voxl serve is answering, at most a fixed number at once. A connection
// still reading its request (its head or its body) holds its place only while nobody else
// needs it: when a newly accepted connection finds the table full, the reading connection
// that has gone longest without receiving a byte gives up its place, and its socket is
// shut down (its reader sees the end of the stream). The newcomer itself is never the one
// to go, and a connection whose request has been read (it is being answered) keeps its
// place.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

namespace voxl::serve {

class ConnectionTable {
public:
    explicit ConnectionTable(std::size_t capacity) : capacity_(capacity) {}
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // Enters the socket `fd` just accepted (reading its request); the answer names it below.
    // When the table is full, waits until the connection fits, making room as said above.
    std::uint64_t admit(int fd);
    // Bytes of the request have arrived on the connection.
    void progressed(std::uint64_t id);
    // Reading the request has ended, however it ended: the socket is never shut down from
    // here again. True when it was shut down to make room (the request is then dropped).
    bool reading_over(std::uint64_t id);
    // The connection has ended (its socket may be closed only after this or reading_over).
    void remove(std::uint64_t id);

private:
    struct Entry {
        std::uint64_t id;
        int fd;
        bool reading;
        bool shut_down;  // to make room; it leaves once its owner sees the end
        std::uint64_t last_progress;  // a stamp of the order of events, not a time
    };
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;  // oldest first
    std::uint64_t next_id_ = 1;
    std::uint64_t next_stamp_ = 1;
};

}  // namespace voxl::serve
