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
// "the temporary folder" live inside it. When something not the user's holds that name
// (another user may make it first), it is left alone and the folder is
// <$TMPDIR or /tmp>/voxloom-<uid>.XXXXXX instead, one of the user's own that the user's
// programs share. A process keeps the folder it took while it stays private. Fails when no
// private folder can be had there.
Result<fs::path> private_temp();

}  // namespace voxloom::folders
