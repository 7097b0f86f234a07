#pragma once
// `voxl serve`: a local HTTP API on 127.0.0.1 in the shape of the OpenAI audio
// transcription endpoint, with one speech engine for its whole life.
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// 0 after the help text, 2 for an option error, 1 when the engine cannot be started or
// the port cannot be bound; once listening it returns no more (Ctrl+C ends it).
int cmd_serve(const std::vector<std::string>& args, const GlobalOptions& globals);

}  // namespace voxl
