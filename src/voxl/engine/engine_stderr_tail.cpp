/*
 * Keeps a bounded, locked deque of an engine's stderr lines, filled by one detached reader thread
 * and read by the command's thread. collect_engine_stderr splits the pipe's bytes on LF, appends
 * each line and marks the tail ended at the pipe's end. The end flag has its own mutex and
 * condition variable, so print_dead_engine_log_tail can wait for the last lines.
 * start_stderr_reader marks the tail ended itself when no thread starts, so that wait returns at
 * once.
 */
#include "voxl/engine/engine_stderr_tail.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "common/detached_thread.h"
#include "common/engine_paths.h"
#include "common/text.h"
#include "voxl/console/console_output.h"

namespace voxl {

void EngineStderrTail::append(std::string line) {
    auto lines = lines_.lock();
    if (lines->size() >= kMaxLines) lines->pop_front();
    lines->push_back(std::move(line));
}

std::vector<std::string> EngineStderrTail::last(std::size_t count) const {
    auto lines = lines_.lock();
    // first clamps to 0, so asking for 12 of 5 held lines gives all 5.
    const std::size_t first = lines->size() > count ? lines->size() - count : 0;
    return {lines->begin() + static_cast<std::ptrdiff_t>(first), lines->end()};
}

void EngineStderrTail::mark_ended() {
    {
        std::lock_guard guard(end_mutex_);
        // Set under end_mutex_ before the notify, so a waiter checking the predicate cannot miss
        // the end.
        ended_ = true;
    }
    end_changed_.notify_all();
}

void EngineStderrTail::wait_for_end(std::chrono::milliseconds limit) const {
    std::unique_lock guard(end_mutex_);
    // The predicate form returns at once when already ended and ignores spurious wakeups; after
    // `limit` it returns either way.
    end_changed_.wait_for(guard, limit, [this] { return ended_; });
}

void collect_engine_stderr(voxloom::UniqueFd pipe, SharedStderrTail tail) {
    std::string pending;
    const auto emit = [&] {
        // Only one CR before the LF is dropped, so CRLF lines end clean.
        if (!pending.empty() && pending.back() == '\r') pending.pop_back();
        // A traceback names the engine's files by the path the engine was started with.
        tail->append(voxloom::engine::with_shown_paths(voxloom::text::to_valid_utf8(pending)));
        pending.clear();
    };
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(pipe.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string_view bytes(buffer, static_cast<std::size_t>(n));
        // Each LF closes the pending line, and bytes after the last LF wait for the next read;
        // e.g. "ab\ncd" emits "ab" and keeps "cd".
        for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;) {
            pending.append(bytes.substr(0, end));
            emit();
            bytes.remove_prefix(end + 1);
        }
        pending.append(bytes);
    }
    // A last line without LF is kept; an empty pending one is not emitted.
    if (!pending.empty()) emit();
    tail->mark_ended();
}

bool start_stderr_reader(voxloom::UniqueFd pipe, SharedStderrTail tail) {
    // A second reference is kept because `tail` is moved into the lambda, which may already be
    // gone when the start throws.
    SharedStderrTail held = tail;
    try {
        voxloom::start_detached_thread([pipe = std::move(pipe), tail = std::move(tail)]() mutable {
            collect_engine_stderr(std::move(pipe), std::move(tail));
        });
        return true;
    } catch (const std::system_error&) {
        held->mark_ended();  // nothing will be read; the moved-from pipe was closed with the failed start
        return false;
    }
}

std::vector<std::string> engine_log_tail(const EngineStderrTail& tail) { return tail.last(kEngineLogTailLines); }

void print_engine_log_tail(const EngineStderrTail& tail) {
    const auto lines = engine_log_tail(tail);
    if (lines.empty()) return;
    eprint_line("--- engine log (last lines) ---");
    for (const auto& line : lines) eprint_line("  " + line);
}

void print_dead_engine_log_tail(const EngineStderrTail& tail) {
    // Waits at most 5 seconds, then prints whatever lines are held.
    tail.wait_for_end(std::chrono::seconds(5));
    print_engine_log_tail(tail);
}

}  // namespace voxl
