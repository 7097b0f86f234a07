#include "voxl/serve/connection_table.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

#include "voxl/console/console_output.h"
#include "voxl/serve/client_wait.h"
#include "voxl/serve/loopback_peer.h"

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
    // Bytes that ended the wait and were not seen before: they came now, unless its owner
    // came back to them late.
    if (!entry.bytes_seen_at && unread_bytes(entry.fd) > 0) entry.bytes_seen_at = judged_arrival(*entry.waiting_since, now);
    entry.credit -= entry.bytes_seen_at.value_or(now) - *entry.waiting_since;
    entry.waiting_since.reset();
    entry.bytes_seen_at.reset();
}

bool ConnectionTable::behind_rate(Entry& entry, Clock::time_point now) const {
    if (entry.stage != Stage::Reading) return false;
    // Bytes that wait for the server to read them: it is the server that is behind.
    if (unread_bytes(entry.fd) > 0) {
        if (entry.waiting_since && !entry.bytes_seen_at) entry.bytes_seen_at = judged_arrival(*entry.waiting_since, now);
        return false;
    }
    auto credit = entry.credit;
    if (entry.waiting_since) credit -= entry.bytes_seen_at.value_or(now) - *entry.waiting_since;
    return credit < Clock::duration::zero();
}

bool ConnectionTable::may_be_taken(Entry& entry, Clock::time_point now) const {
    // Only while its owner waits on its empty socket: between two waits the owner holds
    // what it has read, and the request may be whole by now.
    return !entry.shut_down && entry.waiting_since && !entry.bytes_seen_at && behind_rate(entry, now);
}

bool ConnectionTable::client_bytes_on_the_way(int fd) { return loopback_peer_bytes_on_the_way(fd) > 0; }

bool ConnectionTable::still_sending(Entry& entry, Clock::time_point now) {
    if (!bytes_on_the_way_ || !bytes_on_the_way_(entry.fd)) return false;
    if (entry.waiting_since && !entry.bytes_seen_at) entry.bytes_seen_at = now;
    return true;
}

ConnectionTable::Entry* ConnectionTable::spare_entry() {
    const auto now = now_();
    Entry* lingering = nullptr;
    for (Entry& entry : entries_)
        if (!entry.shut_down && entry.stage == Stage::Lingering && (!lingering || entry.last_event < lingering->last_event))
            lingering = &entry;
    if (lingering) return lingering;
    // The one behind longest, unless its client's bytes are on their way; then the next
    // (still_sending marks the bytes seen, so one is looked at once).
    for (;;) {
        Entry* slow = nullptr;
        for (Entry& entry : entries_)
            if (may_be_taken(entry, now) && (!slow || entry.last_event < slow->last_event)) slow = &entry;
        if (!slow || !still_sending(*slow, now)) return slow;
    }
}

void ConnectionTable::take_back(Entry& entry, Clock::time_point now) {
    // Said in the log, so that a client closed without an answer can be told why.
    std::string why = "it lingered after its answer";
    if (entry.stage != Stage::Lingering) {
        auto credit = entry.credit;
        if (entry.waiting_since) credit -= now - *entry.waiting_since;
        why = "its request fell behind the minimum rate, " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(-credit).count()) +
              " ms past its credit";
    }
    eprint_line("voxl serve: connection " + std::to_string(entry.id) + " closed to make room (" + why + ")");
    // Its owner cannot close the socket before it has said so here, under the lock.
    ::shutdown(entry.fd, SHUT_RDWR);
    entry.shut_down = true;
}

bool ConnectionTable::take_back_bodies(const Entry& asking, std::uint64_t more, Clock::time_point now) {
    const std::uint64_t room = limits_.body_budget > body_held_ ? limits_.body_budget - body_held_ : 0;
    std::vector<Entry*> behind;
    for (Entry& entry : entries_)
        if (&entry != &asking && entry.body_held > 0 && may_be_taken(entry, now))
            behind.push_back(&entry);
    std::sort(behind.begin(), behind.end(), [](const Entry* a, const Entry* b) { return a->last_event < b->last_event; });
    std::uint64_t freed = 0;
    std::vector<Entry*> taken;
    for (Entry* entry : behind) {
        if (room + freed >= more) break;
        if (still_sending(*entry, now)) continue;
        freed += entry->body_held;
        taken.push_back(entry);
    }
    if (room + freed < more) return false;  // not worth closing any of them
    for (Entry* entry : taken) take_back(*entry, now);
    return true;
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
            if (Entry* spare = spare_entry()) take_back(*spare, now_());
        changed_.wait_for(lock, kRecheck);
    }
    Entry entry;
    entry.id = next_id_;
    entry.fd = fd;
    entry.credit = limits_.grace;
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
        // A second for every min_rate bytes, up to the window.
        using Seconds = std::chrono::duration<double>;
        const Seconds earned = limits_.min_rate == 0 ? Seconds(limits_.window)
                                                     : Seconds(static_cast<double>(bytes) / static_cast<double>(limits_.min_rate));
        entry->credit = std::chrono::duration_cast<Clock::duration>(
            std::min(Seconds(entry->credit) + earned, Seconds(limits_.window)));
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

bool ConnectionTable::hold_body(std::uint64_t id, std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    for (;;) {
        Entry* entry = find(id);
        if (!entry || entry->shut_down) return false;
        if (bytes <= entry->body_held) return true;
        const std::uint64_t more = bytes - entry->body_held;
        // Once more than half the budget is held, a body holds memory only while it keeps
        // up: one that falls behind is asked to come back later.
        if (body_held_ + more > limits_.body_budget / 2 && behind_rate(*entry, now_())) return false;
        if (body_held_ <= limits_.body_budget && more <= limits_.body_budget - body_held_) {
            entry->body_held = bytes;
            body_held_ += more;
            return true;
        }
        // Shares of bodies shut down to make room (for this one or another) come back
        // soon: look again then. Otherwise only a body that keeps up may ask for room.
        const bool coming_back = std::any_of(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.shut_down && e.body_held > 0; });
        if (!coming_back) {
            const auto now = now_();
            if (behind_rate(*entry, now) || !take_back_bodies(*entry, more, now)) return false;
        }
        changed_.wait_for(lock, kRecheck);
    }
}

void ConnectionTable::release_body(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        if (Entry* entry = find(id)) {
            body_held_ -= entry->body_held;
            entry->body_held = 0;
        }
    }
    changed_.notify_all();
}

void ConnectionTable::remove(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        if (Entry* entry = find(id)) body_held_ -= entry->body_held;
        entries_.remove_if([id](const Entry& e) { return e.id == id; });
    }
    changed_.notify_all();
}

}  // namespace voxl::serve
