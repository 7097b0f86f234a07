#pragma once
// Transcript drafts: one compact JSON file per task id in the folder "drafts" of
// com.voxloom.app in the local data folder, holding {content, saved_at (seconds),
// segments, task_id}.
//
// A task id must pass sanitize_file_name, but the file is named after the whole id,
// escaped (bytes other than A-Z a-z 0-9 . - _ become "%XX"), so distinct ids never share
// a file; an id whose escaped form would be too long for a file name is named by a short
// escaped prefix, "~" and the SHA-256 of the id. Drafts are written to a temporary file
// and renamed, so a draft is whole or absent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

inline constexpr std::uint64_t kMaxDraftBytes = 104'857'600;  // 100 MiB of content

// The drafts folder, or nothing when there is no local data folder.
std::optional<fs::path> drafts_folder();

// The draft file's name for a task id (already accepted by sanitize_file_name).
std::string draft_file_name(const std::string& task_id);

// The command `save_draft`: the path written, or "invalid task_id", "no data_local_dir",
// "mkdir failed: {}", "draft too large: {} bytes", "write: {}".
Result<std::string> save_draft(const std::string& task_id, const std::string& content,
                               const std::optional<Json>& segments);

// The command `list_drafts`: every readable "*.json" file of the folder, parsed, in
// listing order. Never fails.
Json list_drafts();

// The command `delete_draft`: success also when there is no such draft; "invalid
// task_id", "no data_local_dir" or "remove: {}".
Status delete_draft(const std::string& task_id);

}  // namespace voxloom::app
