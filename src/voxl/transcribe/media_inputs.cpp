#include "voxl/transcribe/media_inputs.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "common/file_extension.h"
#include "common/os_error.h"
#include "common/text.h"
#include "voxl/console/console_output.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMediaExtensions[] = {"ts",  "mp3", "wav", "m4a", "aac", "ogg", "wma",  "mp4",
                                                 "mkv", "mov", "avi", "m4v", "3gp", "flac", "opus", "webm"};

}  // namespace

bool is_media_extension(std::string_view lowered_extension) {
    return std::find(std::begin(kMediaExtensions), std::end(kMediaExtensions), lowered_extension) !=
           std::end(kMediaExtensions);
}

bool is_media_file(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const std::string name = path.filename().string();
    const auto extension = voxloom::file_extension(name);
    if (!extension || !voxloom::text::is_valid_utf8(*extension)) return false;
    return is_media_extension(voxloom::text::ascii_lower(*extension));
}

voxloom::Result<std::vector<fs::path>> list_media_files(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return voxloom::make_error(voxloom::os_error_text(ec));
    std::vector<fs::path> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;  // the rest of the listing cannot be read
        if (is_media_file(it->path())) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });
    return found;
}

voxloom::Result<std::vector<fs::path>> collect_inputs(const std::vector<std::string>& words) {
    std::vector<fs::path> inputs;
    for (const std::string& word : words) {
        const fs::path path(word);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            auto listed = list_media_files(path);
            if (!listed) return voxloom::make_error("cannot read directory " + word + ": " + listed.error());
            if (listed.value().empty()) print_warning("no audio/video files found in " + word);
            inputs.insert(inputs.end(), listed.value().begin(), listed.value().end());
            continue;
        }
        if (fs::exists(fs::status(path, ec))) {  // links followed: a dangling link is missing
            inputs.push_back(path);
            continue;
        }
        return voxloom::make_error("no such file: " + word);
    }
    return inputs;
}

}  // namespace voxl
