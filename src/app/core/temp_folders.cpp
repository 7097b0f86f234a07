/*
 * Joins `voxloom_online_audio` onto the private temporary folder, passing that folder's lookup
 * error on unchanged.
 */
#include "app/core/temp_folders.h"

#include "common/known_folders.h"

namespace voxloom::app {

namespace fs = std::filesystem;

Result<fs::path> online_audio_root() {
    auto temp = folders::private_temp();
    if (!temp) return make_error(temp.error());
    return temp.value() / "voxloom_online_audio";
}

}  // namespace voxloom::app
