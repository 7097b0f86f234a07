/*
 * Cuts the first seconds of an input into a WAV clip with ffmpeg, each clip in a folder of its own
 * under the temporary root. ClipFolders keeps the folders it made and one interrupt guard per
 * clip, so remove_all, which the destructor calls, clears both. Its constructor first sweeps
 * folders left by killed runs, reading the owner's pid from the name that make_folder writes. cut
 * goes through clip_name, make_folder and run_child with clip_arguments, and checks both ffmpeg's
 * exit and that the clip exists.
 */
#include "voxl/transcribe/clip_cutter.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "common/engine_paths.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/child_runner.h"
#include "common/text.h"
#include "common/tool_locators.h"
#include "voxl/console/shown_name.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderPrefix = "voxl_cut_";

// The clip's name: the input's stem made safe, or "clip" when it has none in UTF-8.
std::string clip_name(const fs::path& input) {
    const std::string stem = input.stem().string();
    // A stem that is not valid UTF-8 cannot give a safe name, so such inputs all become "clip";
    // make_folder's numbering keeps their folders apart.
    if (stem.empty() || !voxloom::text::is_valid_utf8(stem)) return voxloom::file_name_from_title("clip");
    return voxloom::file_name_from_title(stem);
}

}  // namespace

std::vector<std::string> clip_arguments(const fs::path& input, std::uint32_t seconds, const fs::path& clip) {
    std::error_code ec;
    fs::path absolute = fs::absolute(input, ec);
    if (ec) absolute = input;
    std::vector<std::string> args = {"-y", "-hide_banner", "-loglevel", "error"};
    // ffmpeg applies options to the input that follows them, so the limits must come before "-i".
    const std::vector<std::string> limits = voxloom::ffmpeg_input_limits();
    args.insert(args.end(), limits.begin(), limits.end());
    args.insert(args.end(), {"-i", absolute.string(), "-t", std::to_string(seconds), "-vn", "-ac", "1", "-ar", "16000",
                             "-c:a", "pcm_s16le", clip.string()});
    return args;
}

std::string last_lines_joined(const std::string& stderr_text, std::size_t count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each newline. Text that ends in "\n" yields a last empty line, which counts toward
    // `count`: "a\nb\n" gives "a", "b" and "", joined as "a / b / ". Empty text gives no lines and
    // "".
    while (start <= stderr_text.size() && !stderr_text.empty()) {
        const std::size_t end = stderr_text.find('\n', start);
        lines.push_back(stderr_text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::size_t first = lines.size() > count ? lines.size() - count : 0;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) out += (i > first ? " / " : "") + lines[i];
    return out;
}

ClipFolders::ClipFolders(fs::path temp_root, pid_t pid) : temp_root_(std::move(temp_root)), pid_(pid) {
    // A run killed while it cut (SIGKILL runs no clean-up) leaves its folders behind.
    std::error_code ec;
    // With the error code, a missing or unreadable temp root gives an empty walk instead of
    // throwing, and the sweep does nothing.
    for (const auto& entry : fs::directory_iterator(temp_root_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix)) continue;
        const std::string_view rest = std::string_view(name).substr(std::strlen(kFolderPrefix));
        pid_t owner = 0;
        // from_chars reads the decimal pid right after the prefix. The entry is kept when no
        // digits are read, when the next character is not the '_' that make_folder writes, or when
        // the pid is this run's.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), owner);
        if (error != std::errc() || end == rest.data() || *end != '_' || owner == pid_) continue;
        // Only folders whose process has ended are removed; those of runs still going stay.
        if (!voxloom::files::process_gone(owner)) continue;
        std::error_code removed;
        fs::remove_all(entry.path(), removed);  // best effort, as in remove_all
    }
}

ClipFolders::~ClipFolders() { remove_all(); }

voxloom::Result<fs::path> ClipFolders::make_folder(const std::string& name) {
    const std::string base = kFolderPrefix + std::to_string(pid_) + "_" + name;
    // With base "voxl_cut_42_talk", this tries that name, then "voxl_cut_42_talk_2", "_3" and so
    // on. It leaves only on a new folder or an error.
    for (int n = 1;; ++n) {
        const fs::path folder = temp_root_ / (n == 1 ? base : base + "_" + std::to_string(n));
        std::error_code ec;
        // create_directory is false for a folder that exists: that name is taken, so two
        // inputs with the same stem never share a clip.
        if (fs::create_directory(folder, ec)) {
            // Recorded so that remove_all and the destructor take it away.
            folders_.push_back(folder);
            return folder;
        }
        if (ec) return voxloom::make_error("cannot create temp dir " + shown_name(folder) + ": " + voxloom::os_error_text(ec));
    }
}

voxloom::Result<fs::path> ClipFolders::cut(const fs::path& input, const std::string& source, std::uint32_t seconds,
                                           const std::string& ffmpeg) {
    const std::string name = clip_name(input);
    auto folder = make_folder(name);
    if (!folder) return voxloom::make_error(folder.error());
    const fs::path clip = folder.value() / (name + ".wav");
    // The guard is set before ffmpeg starts writing, so an interrupt during the cut still covers
    // the clip and its folder.
    interrupt_guards_.emplace_back(clip, folder.value());

    // ffmpeg reads `source`, while messages name `input` as typed.
    auto run = voxloom::run_child(ffmpeg, clip_arguments(source, seconds, clip), /*echo_stderr=*/false);
    // The ffmpeg of the engine folder is named through the held folder.
    if (!run) return voxloom::make_error(voxloom::engine::with_shown_paths(run.error()));
    std::error_code ec;
    // ffmpeg can fail, or exit with success yet leave no clip; both give the error with its last
    // stderr lines.
    if (!run.value().success || !fs::is_regular_file(clip, ec))
        return voxloom::make_error("ffmpeg could not cut the first " + std::to_string(seconds) + "s of " +
                                   shown_name(input) + ": " + last_lines_joined(run.value().stderr_text));
    return clip;
}

void ClipFolders::remove_all() {
    for (const fs::path& folder : folders_) {
        std::error_code ec;
        fs::remove_all(folder, ec);  // best effort: a folder that cannot go stays in the private temp
    }
    folders_.clear();
    // Both lists are emptied, so a later call, such as the destructor's after an explicit
    // remove_all, has nothing left to do.
    interrupt_guards_.clear();
}

}  // namespace voxl
