#pragma once
// The online media import's commands: download_url, get_download_result,
// delete_temp_audio, ytdlp_version and update_ytdlp.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/command_api.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct AppState;

CommandBodies online_command_bodies();

// Sets the busy flag and its start time unless a download counts as running (a flag set
// more than 3600 s ago is stale and taken over). The start time stored is the new
// owner's token; nothing when another download runs.
std::optional<std::uint64_t> try_begin_download(AppState& state, std::uint64_t now_s);

Result<Json> download_url(AppState& state, const std::string& url, const std::string& save_path, bool audio_only);
Json get_download_result(AppState& state, std::int64_t task_id);
// Deletes one regular file inside the audio temp folder, then its folder when empty.
Status delete_temp_audio(const std::string& path, const std::filesystem::path& root);

}  // namespace voxloom::app
