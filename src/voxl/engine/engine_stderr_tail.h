#pragma once
// The last lines an engine wrote to its standard error, kept for error reports.
//
// One reader thread per engine child drains the pipe to its end (so the child never
// blocks on a full pipe) and keeps the last kMaxLines lines; the command's thread reads
// them after a failure.
#include <cstddef>
#include <deque>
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

private:
    mutable voxloom::RecoveringMutex<std::deque<std::string>> lines_{voxloom::kSilentRecovery};
};

using SharedStderrTail = std::shared_ptr<EngineStderrTail>;

// Lines shown under "--- engine log (last lines) ---" after a failed task.
inline constexpr std::size_t kEngineLogTailLines = 15;

// Body of the reader thread: reads `pipe` line by line (LF ends a line, a CR before it is
// dropped, a last line without LF counts) until its end or a read error, appending each
// line to `tail`. Bytes that are not UTF-8 are replaced, never a reason to stop reading.
void collect_engine_stderr(voxloom::UniqueFd pipe, SharedStderrTail tail);

// Starts collect_engine_stderr on a detached thread. False when no thread could be
// started: the pipe is then closed, and the engine's stderr writes fail harmlessly.
bool start_stderr_reader(voxloom::UniqueFd pipe, SharedStderrTail tail);

// The last kEngineLogTailLines lines, oldest first.
std::vector<std::string> engine_log_tail(const EngineStderrTail& tail);

// On standard error: "--- engine log (last lines) ---" and each line of engine_log_tail
// indented by two spaces; nothing when the engine wrote nothing.
void print_engine_log_tail(const EngineStderrTail& tail);

}  // namespace voxl
