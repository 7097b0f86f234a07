#pragma once
// The last lines an engine wrote to its standard error, kept for error reports.
//
// One reader thread per engine child drains the pipe to its end (so the child never
// blocks on a full pipe) and keeps the last kMaxLines lines; the command's thread reads
// them after a failure.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "common/process/unique_fd.h"
#include "common/recovering_mutex.h"

namespace voxl {

class EngineStderrTail {
public:
    static constexpr std::size_t kMaxLines = 200;

    // Keeps `line`, dropping the oldest line when kMaxLines are held.
    void append(std::string line);
    // The last `count` lines held (fewer when fewer are held), oldest first.
    std::vector<std::string> last(std::size_t count) const;

    // Called by the reader once the pipe has ended: every line the engine wrote is held.
    void mark_ended();
    // Waits until the reader has reached the pipe's end, at most `limit`. An engine that
    // has died may still have its last lines in the pipe when its death is noticed.
    void wait_for_end(std::chrono::milliseconds limit) const;

private:
    mutable voxloom::RecoveringMutex<std::deque<std::string>> lines_{voxloom::kSilentRecovery};
    mutable std::mutex end_mutex_;
    mutable std::condition_variable end_changed_;
    bool ended_ = false;
};

using SharedStderrTail = std::shared_ptr<EngineStderrTail>;

// Lines shown under "--- engine log (last lines) ---" after a failed task.
inline constexpr std::size_t kEngineLogTailLines = 15;

// Body of the reader thread: reads `pipe` line by line (LF ends a line, a CR before it is
// dropped, a last line without LF counts) until its end or a read error, appending each
// line to `tail`, then marks the tail ended. Bytes that are not UTF-8 are replaced, never a reason to stop reading.
void collect_engine_stderr(voxloom::UniqueFd pipe, SharedStderrTail tail);

// Starts collect_engine_stderr on a detached thread. False when no thread could be
// started: the pipe is then closed, and the engine's stderr writes fail harmlessly.
bool start_stderr_reader(voxloom::UniqueFd pipe, SharedStderrTail tail);

// The last kEngineLogTailLines lines, oldest first.
std::vector<std::string> engine_log_tail(const EngineStderrTail& tail);

// On standard error: "--- engine log (last lines) ---" and each line of engine_log_tail
// indented by two spaces; nothing when the engine wrote nothing.
void print_engine_log_tail(const EngineStderrTail& tail);

// The same for an engine that has died: its last lines are first read to the pipe's end
// (a few seconds at most).
void print_dead_engine_log_tail(const EngineStderrTail& tail);

}  // namespace voxl
