#pragma once
// The save path the program starts with when the user has chosen none: the user's
// Downloads folder, in memory only (config.json keeps what it held).
#include <filesystem>
#include <optional>

namespace voxloom::app {
struct AppState;
}

namespace voxloom::shell {

// Keeps a save path that is not blank (and logs it); else takes `downloads` when that
// folder exists (and logs it); else leaves the path as it is, without a line.
void apply_default_save_path(app::AppState& state, const std::optional<std::filesystem::path>& downloads);

}  // namespace voxloom::shell
