#pragma once
// `voxl transcribe <file|dir>... [options]`: audio and video files to transcripts with the
// local speech engine, one engine for the whole run.
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// The handler of the command: `args` are the words after "transcribe". Returns the exit
// code: 0, 1 (a failed input, translation or write; an empty transcript), 2 (usage),
// 3 or 4 (model gate, or ffmpeg missing for --max-duration).
int cmd_transcribe(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
