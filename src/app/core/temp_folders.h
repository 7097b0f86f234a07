#pragma once
// Folders of the program's own in the private temporary folder, where more than one
// subsystem reaches them.
#include <filesystem>

#include "common/result.h"

namespace voxloom::app {

// The audio-only link downloads' folder: voxloom_online_audio in the private temporary
// folder. Not created here. Fails when no private folder can be had: the shared temporary
// folder, where another user may have made the name first, is never used instead.
Result<std::filesystem::path> online_audio_root();

}  // namespace voxloom::app
