#pragma once
// The settings of one grab run, built once by the command and handed to every entry.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "voxl/online/ytdlp_args.h"

namespace voxl {

struct GrabOptions {
    std::filesystem::path output_folder;
    std::filesystem::path raw_folder;  // output_folder / "_raw"
    // The two folders held open by the command: every file of the run is made, replaced or
    // removed relative to them. raw_dir is -1 when "_raw" could not be made or opened as a
    // folder of the running user; raw_problem then says why ("cannot create {}: {}" or the
    // refusal).
    int output_dir = -1;
    int raw_dir = -1;
    std::string raw_problem;
    std::filesystem::path ytdlp;
    std::vector<std::string> subtitle_languages;
    std::string asr_language = "zh";
    std::optional<std::filesystem::path> ffmpeg;
    CookieSettings cookies;
    std::optional<std::uint32_t> max_duration_s;
    std::uint64_t pause_ms = 2000;       // between two processed entries
    std::uint64_t retry_base_s = 30;     // grows three-fold per attempt, at most 600 s
    std::uint32_t retries = 2;
    bool diarize = false;
    bool no_subs = false;
    bool no_asr = false;
    bool force = false;
    bool with_txt = false;
    bool quiet = false;
};

}  // namespace voxl
