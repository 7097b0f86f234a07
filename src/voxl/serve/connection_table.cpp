#include "voxl/serve/connection_table.h"

#include <sys/socket.h>

#include <algorithm>

namespace voxl::serve {

std::uint64_t ConnectionTable::admit(int fd) {
    std::unique_lock lock(mutex_);
    while (entries_.size() >= capacity_) {
        const auto staying = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.shut_down; });
        if (static_cast<std::size_t>(staying) >= capacity_) {
            // The newcomer is not in the table yet: it is never the one chosen.
            auto slowest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->reading && !it->shut_down && (slowest == entries_.end() || it->last_progress < slowest->last_progress))
                    slowest = it;
            if (slowest != entries_.end()) {
                // Its owner cannot close the socket before reading_over(), which needs this lock.
                ::shutdown(slowest->fd, SHUT_RDWR);
                slowest->shut_down = true;
            }
        }
        changed_.wait(lock);
    }
    entries_.push_back(Entry{next_id_, fd, true, false, next_stamp_++});
    return next_id_++;
}

void ConnectionTable::progressed(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_)
        if (entry.id == id) entry.last_progress = next_stamp_++;
}

bool ConnectionTable::reading_over(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_)
        if (entry.id == id) {
            entry.reading = false;
            return entry.shut_down;
        }
    return false;
}

void ConnectionTable::remove(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        entries_.remove_if([id](const Entry& e) { return e.id == id; });
    }
    changed_.notify_all();
}

}  // namespace voxl::serve
