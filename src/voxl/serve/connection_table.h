#pragma once
// The connections voxl serve is answering, at most a fixed number at once. A connection
// that has not sent its whole head yet holds its place only while nobody else needs it:
// a new connection that finds the table full takes the place of the oldest such one,
// whose socket is shut down (its reader sees the end of the stream). Connections past
// their head keep their places; a body has deadlines of its own.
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

    // Waits until a new connection fits, making room by shutting down the oldest one still
    // waiting for its head when there is one.
    void make_room();
    // Enters the socket `fd` (waiting for its head); the answer names it below.
    std::uint64_t add(int fd);
    // The connection's head has arrived, or its reading ended: its socket is never shut
    // down from here again.
    void head_over(std::uint64_t id);
    // The connection has ended (its socket may be closed only after this or head_over).
    void remove(std::uint64_t id);

private:
    struct Entry {
        std::uint64_t id;
        int fd;
        bool waiting_for_head;
        bool shut_down;  // to make room; it leaves once its owner sees the end
    };
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;  // oldest first
    std::uint64_t next_id_ = 1;
};

}  // namespace voxl::serve
