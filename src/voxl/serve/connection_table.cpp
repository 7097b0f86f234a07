#include "voxl/serve/connection_table.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

namespace voxl::serve {
namespace {

// While the table is full and nobody can spare a place, how often it looks again: a
// request falls behind its rate as time passes, without any event to say so.
constexpr std::chrono::milliseconds kRecheck{100};

// Bytes that have arrived in the socket and were not read yet.
std::size_t unread_bytes(int fd) {
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace

void ConnectionTable::wait_over(Entry& entry, Clock::time_point now) {
    if (!entry.waiting_since) return;
    entry.waited += entry.bytes_seen_at.value_or(now) - *entry.waiting_since;
    entry.waiting_since.reset();
    entry.bytes_seen_at.reset();
}

bool ConnectionTable::behind_rate(Entry& entry, Clock::time_point now) const {
    if (entry.stage != Stage::Reading) return false;
    // Bytes that wait for the server to read them: it is the server that is behind.
    if (unread_bytes(entry.fd) > 0) {
        if (entry.waiting_since && !entry.bytes_seen_at) entry.bytes_seen_at = now;
        return false;
    }
    auto waited = entry.waited;
    if (entry.waiting_since) waited += entry.bytes_seen_at.value_or(now) - *entry.waiting_since;
    const auto judged = std::chrono::duration_cast<std::chrono::milliseconds>(waited) - limits_.grace;
    if (judged.count() <= 0) return false;
    const auto owed = static_cast<std::uint64_t>(judged.count()) * limits_.min_rate / 1000;
    return entry.received < owed;
}

ConnectionTable::Entry* ConnectionTable::spare_entry() {
    const auto now = now_();
    Entry* lingering = nullptr;
    Entry* slow = nullptr;
    for (Entry& entry : entries_) {
        if (entry.shut_down) continue;
        if (entry.stage == Stage::Lingering && (!lingering || entry.last_event < lingering->last_event))
            lingering = &entry;
        if (behind_rate(entry, now) && (!slow || entry.last_event < slow->last_event))
            slow = &entry;
    }
    return lingering ? lingering : slow;
}

ConnectionTable::Entry* ConnectionTable::find(std::uint64_t id) {
    for (Entry& entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

std::uint64_t ConnectionTable::admit(int fd) {
    std::unique_lock lock(mutex_);
    while (entries_.size() >= limits_.capacity) {
        const auto staying = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.shut_down; });
        // The newcomer is not in the table yet: it is never the one chosen.
        if (static_cast<std::size_t>(staying) >= limits_.capacity)
            if (Entry* spare = spare_entry()) {
                // Its owner cannot close the socket before it has said so here, under this lock.
                ::shutdown(spare->fd, SHUT_RDWR);
                spare->shut_down = true;
            }
        changed_.wait_for(lock, kRecheck);
    }
    Entry entry;
    entry.id = next_id_;
    entry.fd = fd;
    entry.last_event = next_stamp_++;
    entries_.push_back(entry);
    return next_id_++;
}

void ConnectionTable::waiting(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (Entry* entry = find(id)) {
        const auto now = now_();
        wait_over(*entry, now);
        entry->waiting_since = now;
    }
}

void ConnectionTable::progressed(std::uint64_t id, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (Entry* entry = find(id)) {
        wait_over(*entry, now_());
        if (bytes == 0) return;  // bytes that count for nothing: only the wait is over
        entry->received += bytes;
        entry->last_event = next_stamp_++;
    }
}

bool ConnectionTable::reading_over(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(id);
    if (!entry) return false;
    wait_over(*entry, now_());
    if (entry->stage == Stage::Reading) entry->stage = Stage::Answering;
    return entry->shut_down;
}

void ConnectionTable::lingering(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (Entry* entry = find(id); entry && entry->stage != Stage::Closing) {
        entry->stage = Stage::Lingering;
        entry->last_event = next_stamp_++;
    }
}

void ConnectionTable::linger_over(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (Entry* entry = find(id)) entry->stage = Stage::Closing;
}

void ConnectionTable::remove(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        entries_.remove_if([id](const Entry& e) { return e.id == id; });
    }
    changed_.notify_all();
}

}  // namespace voxl::serve
