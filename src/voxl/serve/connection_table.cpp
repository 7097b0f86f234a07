#include "voxl/serve/connection_table.h"

#include <sys/socket.h>

#include <algorithm>

namespace voxl::serve {

void ConnectionTable::make_room() {
    std::unique_lock lock(mutex_);
    while (entries_.size() >= capacity_) {
        const auto staying = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.shut_down; });
        if (static_cast<std::size_t>(staying) >= capacity_) {
            const auto idle = std::find_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return e.waiting_for_head && !e.shut_down; });
            if (idle != entries_.end()) {
                // Its owner cannot close the socket before head_over(), which needs this lock.
                ::shutdown(idle->fd, SHUT_RDWR);
                idle->shut_down = true;
            }
        }
        changed_.wait(lock);
    }
}

std::uint64_t ConnectionTable::add(int fd) {
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{next_id_, fd, true, false});
    return next_id_++;
}

void ConnectionTable::head_over(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_)
        if (entry.id == id) entry.waiting_for_head = false;
}

void ConnectionTable::remove(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        entries_.remove_if([id](const Entry& e) { return e.id == id; });
    }
    changed_.notify_all();
}

}  // namespace voxl::serve
