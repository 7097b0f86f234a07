#pragma once
// `voxl transcribe <file|dir>... [options]`: audio and video files to transcripts with the
// local speech engine, one engine for the whole run.
#include <memory>
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// The handler of the command: `args` are the words after "transcribe". Returns the exit
// code: 0, 1 (a failed input, translation or write; an empty transcript), 2 (usage),
// 3 or 4 (model gate, or ffmpeg missing for --max-duration).
int cmd_transcribe(const std::vector<std::string>& args, const GlobalOptions& globals);

// What several transcribe runs of one process can share: the speech engine, started by the
// first run that needs it and kept for the next (so a batch of short inputs pays for one
// engine start), and the models the gate has already found installed. The engine ends
// with the session.
class TranscribeSession {
public:
    TranscribeSession();
    ~TranscribeSession();
    TranscribeSession(const TranscribeSession&) = delete;
    TranscribeSession& operator=(const TranscribeSession&) = delete;

    struct State;
    State& state() { return *state_; }

    // The language the engine recognised in the last input transcribed in this session
    // (the language asked for when the engine reported none); empty before the first.
    const std::string& recognised_language() const;

private:
    std::unique_ptr<State> state_;
};

// cmd_transcribe inside a session. With `output_dir_fd`, a folder the caller made and holds
// open, the files go into that folder, and the --output of `args` only names it in messages.
int cmd_transcribe_in(TranscribeSession& session, const std::vector<std::string>& args, const GlobalOptions& globals,
                      int output_dir_fd = -1);

}  // namespace voxl
