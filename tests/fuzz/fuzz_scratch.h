#pragma once
// A folder of the run's own for the files a target writes, made in the system's temporary
// folder (TMPDIR when set) and removed when the run ends.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace voxloom::fuzzing {

inline std::filesystem::path& scratch_folder_slot() {
    static std::filesystem::path folder;
    return folder;
}

inline std::filesystem::path make_scratch_folder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("voxloom-fuzz-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch_folder_slot() = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch_folder_slot(), ec);
    });
    return pattern;
}

}  // namespace voxloom::fuzzing
