#pragma once
// The model folders under a models root, measured and moved to another root.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// The folders directly under a models root that hold models, in the order they are
// moved and reported. Other entries of a root are left alone.
inline constexpr std::array<std::string_view, 7> kModelDirNames = {
    "asr", "speaker", "pyannote-segmentation", "vad", "wespeaker", "plda", "bin"};

struct ModelMoveReport {
    std::uint64_t moved_dirs = 0;   // folders now in the new root and gone from the old
    std::uint64_t moved_bytes = 0;  // their sizes, measured before the move
    std::vector<std::string> errors;  // one text per folder not moved completely
};

// Moves each model folder of `old_root` that the new root does not have yet: a rename of
// a folder of the user's own, or else a copy (files.copy_folder: folders and regular files,
// no link followed) and the removal of what is the user's. Never fails; problems become
// texts.
ModelMoveReport move_model_dirs(const fs::path& old_root, const fs::path& new_root);

// Bytes of the files below `path`, links to folders followed (a link back to a folder
// already being measured is not); what cannot be read counts 0. Never fails.
std::uint64_t dir_size(const fs::path& path);

// The same path component by component: "/a/b/" and "/a/b" are, "/a/B" and "/a/b" not.
bool same_path(const fs::path& a, const fs::path& b);

}  // namespace voxloom::app
