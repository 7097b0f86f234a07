#pragma once
// The channel between root and the owner's process that does its work on a release tree
// (owner_process.h): a stream socket, on which the task says "R" once its user can no longer
// look into it; root answers "G", with the package attached for an install, and only then
// does the task begin. It writes a line "S<step>" per step taken, then "A", its answer and a
// NUL that ends it, and nothing more.
//
// Root reads the channel strictly: every byte must come from the owner's process itself (the
// kernel names the writer of each), in that order and within bounds; anything else, and
// anything after the answer's end, makes the whole unreadable.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/updates/install_step.h"
#include "common/result.h"

namespace voxloom::app {

// The task's side.
Status say_ready(int channel);
void say_step(int channel, std::string_view name);
Status say_answer(int channel, std::string_view answer);

// Root's word to begin, with the package (`package` >= 0) attached.
bool send_go(int channel, int package);

// The task's side of send_go: -1 without a package, the package's descriptor with one, or
// nothing when root's word is not what `with_package` expects.
std::optional<int> receive_go(int channel, bool with_package);

// Reads what the owner's process says: its word that it is ready, then (once root has
// answered it) step lines, which go to `step`, and its answer, which gathers in `answer`.
// Anything else, out of order, beyond its bounds or after the answer's end makes the whole
// unreadable.
class AnswerReader {
public:
    explicit AnswerReader(InstallStepHook step) : step_(std::move(step)) {}

    void take(std::string_view bytes);
    // Bytes came that the owner's process did not write.
    void refuse() { garbled_ = true; }
    // Root has answered its word: from now on it may take steps and answer.
    void go_sent() { gone_ = true; }

    bool ready() const { return ready_; }
    bool garbled() const { return garbled_; }
    // A whole answer, ended: text of one or more lines, nothing in it a terminal would act on.
    bool answered() const;
    std::string& answer() { return answer_; }

private:
    InstallStepHook step_;
    std::string pending_, answer_;
    bool ready_ = false, gone_ = false, answering_ = false, ended_ = false, garbled_ = false;
};

// Reads what the channel `channel` holds now, or within `wait`, into `reader`, refusing
// bytes any process but `writer` wrote; false at the channel's end. The channel must have
// been made with SO_PASSCRED set on this end before anything was written into it.
bool read_channel(int channel, pid_t writer, AnswerReader& reader, std::chrono::milliseconds wait);

}  // namespace voxloom::app
