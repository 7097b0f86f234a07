#pragma once
// The program's icon as the build tree and a release tree lay it out: the XDG icon theme
// "hicolor" in share/icons beside the programs, one drawing in every size, under the
// application id. Desktop entries and the window name it.
#include <filesystem>

#include "common/known_folders.h"

namespace voxloom::icon {

namespace fs = std::filesystem;

inline constexpr const char* kIconName = folders::kAppId;

// The icon theme folder beside the programs (its hicolor theme holds the icon).
inline fs::path theme_dir(const fs::path& program_folder) { return program_folder / "share" / "icons"; }

// The largest raster image of the icon, for entries that name the icon by its file.
inline fs::path image_file(const fs::path& program_folder) {
    return theme_dir(program_folder) / "hicolor" / "256x256" / "apps" / (std::string(kIconName) + ".png");
}

}  // namespace voxloom::icon
