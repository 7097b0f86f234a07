#pragma once
// Folders of the program's own in the private temporary folder, where more than one
// subsystem reaches them.
#include <filesystem>

namespace voxloom::app {

// The audio-only link downloads' folder: voxloom_online_audio in the private temporary
// folder (the system's when that cannot be had). Not created here.
std::filesystem::path online_audio_root();

}  // namespace voxloom::app
