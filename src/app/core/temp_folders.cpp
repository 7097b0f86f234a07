#include "app/core/temp_folders.h"

#include "common/known_folders.h"

namespace voxloom::app {

namespace fs = std::filesystem;

fs::path online_audio_root() {
    auto temp = folders::private_temp();
    return (temp ? temp.value() : fs::temp_directory_path()) / "voxloom_online_audio";
}

}  // namespace voxloom::app
