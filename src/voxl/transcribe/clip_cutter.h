#pragma once
// Short clips for `transcribe --max-duration`: the first seconds of each input, cut by
// ffmpeg to 16 kHz mono 16-bit WAV in a folder of its own inside the private temporary
// folder. A ClipFolders removes every folder it made when it ends, so clips never outlive the run,
// whether it succeeds, fails or is interrupted.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/result.h"
#include "voxl/console/interrupt_cleanup.h"

namespace voxl {

// The 16 arguments of the cut: -y -hide_banner -loglevel error -i {input} -t {seconds}
// -vn -ac 1 -ar 16000 -c:a pcm_s16le {clip}. The input is passed as an absolute path, so
// that no name can be read as an option or as one of ffmpeg's protocols ("concat:...").
std::vector<std::string> clip_arguments(const std::filesystem::path& input, std::uint32_t seconds,
                                        const std::filesystem::path& clip);

// "a / b / c": the last three lines of ffmpeg's standard error (fewer when it wrote fewer).
std::string last_lines_joined(const std::string& stderr_text, std::size_t count = 3);

class ClipFolders {
public:
    // Folders are made inside `temp_root`, named "voxl_cut_{pid}_{name}". Those of
    // another pid whose process is gone are removed first.
    ClipFolders(std::filesystem::path temp_root, pid_t pid);
    ~ClipFolders();
    ClipFolders(const ClipFolders&) = delete;
    ClipFolders& operator=(const ClipFolders&) = delete;

    // Cuts the first `seconds` of `input`, read by the path `source` (the open input's,
    // engine_file_path), with `ffmpeg` and gives the clip's path.
    // Two inputs whose stems give the same name get folders of their own ("_2", "_3"...).
    // Errors: "cannot create temp dir {}: {}", run_child's start error, "ffmpeg could not
    // cut the first {}s of {}: {}" (the input as typed, ffmpeg's last lines).
    voxloom::Result<std::filesystem::path> cut(const std::filesystem::path& input, const std::string& source,
                                               std::uint32_t seconds, const std::string& ffmpeg);

    // Removes every folder made so far with its content (errors ignored).
    void remove_all();

    const std::vector<std::filesystem::path>& folders() const { return folders_; }

private:
    voxloom::Result<std::filesystem::path> make_folder(const std::string& name);

    std::filesystem::path temp_root_;
    pid_t pid_;
    std::vector<std::filesystem::path> folders_;
    std::vector<InterruptRemovesClip> interrupt_guards_;
};

}  // namespace voxl
