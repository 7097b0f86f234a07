#pragma once
// The user's well-known folders on Linux.
//   roaming application data -> $XDG_CONFIG_HOME (default ~/.config)
//   local application data   -> $XDG_DATA_HOME   (default ~/.local/share)
//   Downloads, Desktop, ...  -> user-dirs.dirs, else $HOME/<Name>
//   temporary folder         -> a private per-user folder inside $TMPDIR or /tmp
#include <filesystem>
#include <optional>

#include "common/result.h"

namespace voxloom::folders {

namespace fs = std::filesystem;

// The application's folder name inside the data folders.
inline constexpr const char* kAppId = "com.voxloom.app";

std::optional<fs::path> home();
std::optional<fs::path> roaming_data();
std::optional<fs::path> local_data();

enum class UserDir { Downloads, Desktop, Documents };
// The folder as the user's user-dirs.dirs names it, else $HOME/Downloads etc. The folder
// need not exist.
std::optional<fs::path> user_dir(UserDir which);

// A folder private to this user: <$TMPDIR or /tmp>/voxloom-<uid>, mode 0700, owned by
// the user and not a symbolic link. Created on first use. Folders the programs keep in
// "the temporary folder" live inside it. Fails when the folder is not safe to use.
Result<fs::path> private_temp();

}  // namespace voxloom::folders
