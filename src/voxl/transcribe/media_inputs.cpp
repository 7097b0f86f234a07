/*
 * Gathers the media inputs of a run and checks WAV headers for truncation. A folder listing opens
 * the folder once and looks at each entry relative to that descriptor. It records each file's
 * device and inode, so open_media_input can reopen the same file in the same held folder. Named
 * files carry no listing and are opened by path. collect_inputs turns each word into inputs and
 * warnings, and wav_truncation compares the length a WAV header gives with the file's size.
 */
#include "voxl/transcribe/media_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string_view>
#include <system_error>
#include <variant>

#include "common/file_extension.h"
#include "common/link_trust.h"
#include "common/listed_files.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
#include "common/text.h"
#include "voxl/console/console_output.h"
#include "voxl/console/left_out_links.h"
#include "voxl/console/shown_name.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

// Only folder listings filter by this list; a named file is taken whatever its extension.
constexpr std::string_view kMediaExtensions[] = {"ts",  "mp3", "wav", "m4a", "aac", "ogg", "wma",  "mp4",
                                                 "mkv", "mov", "avi", "m4v", "3gp", "flac", "opus", "webm"};

// What `voxl ocr` reads; such a file holds no sound to transcribe.
constexpr std::string_view kOcrExtensions[] = {"png", "jpg", "jpeg", "bmp", "webp", "tif", "tiff", "gif", "pdf"};

}  // namespace

std::optional<std::string> ocr_hint(const fs::path& input) {
    const std::string name = input.filename().string();
    const auto extension = voxloom::file_extension(name);
    // An extension that is not valid UTF-8 cannot match these ASCII names, so it gets no hint.
    // "scan.PNG" lowers to "png" and does get one.
    if (!extension || !voxloom::text::is_valid_utf8(*extension)) return std::nullopt;
    const std::string lowered = voxloom::text::ascii_lower(*extension);
    if (std::find(std::begin(kOcrExtensions), std::end(kOcrExtensions), lowered) == std::end(kOcrExtensions))
        return std::nullopt;
    return "  " + shown_name(input) + " is an image or PDF, not audio or video: for its text run 'voxl ocr " +
           shown_name(input) + "'";
}

bool is_media_extension(std::string_view lowered_extension) {
    return std::find(std::begin(kMediaExtensions), std::end(kMediaExtensions), lowered_extension) !=
           std::end(kMediaExtensions);
}

namespace {

bool has_media_extension(const fs::path& path) {
    const std::string name = path.filename().string();
    const auto extension = voxloom::file_extension(name);
    if (!extension || !voxloom::text::is_valid_utf8(*extension)) return false;
    return is_media_extension(voxloom::text::ascii_lower(*extension));
}

}  // namespace

bool is_media_file(const fs::path& path) {
    std::error_code ec;
    // is_regular_file follows links. With the error code it answers false for a missing or
    // unreadable path instead of throwing.
    return fs::is_regular_file(path, ec) && has_media_extension(path);
}

voxloom::Result<MediaListing> list_media_files(const fs::path& folder) {
    // Each entry is looked at in the folder held open here, never by a path of its own: a
    // path longer than the system takes is still looked at, and the links are those of
    // this folder.
    // The folder stays held for its files' later opening (open_media_input).
    const auto dir = std::make_shared<const voxloom::UniqueFd>(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));  // the user's folder: links followed
    if (!*dir) return voxloom::make_error(voxloom::os_error_text(errno));
    auto listed = voxloom::files::entry_names(dir->get());
    // entry_names gives either the names or an error number; the number becomes the system's text.
    if (const int* error = std::get_if<int>(&listed)) return voxloom::make_error(voxloom::os_error_text(*error));
    MediaListing found;
    std::vector<std::pair<fs::path, ListedFile>> files;
    for (const std::string& name : std::get<std::vector<std::string>>(listed)) {
        const fs::path path = folder / name;
        // The extension test costs no system call, so it comes first.
        if (!has_media_extension(path)) continue;
        struct stat info {};
        // Flags 0 make fstatat follow links, so a link to a regular file passes and its target's
        // device and inode are recorded. distrusted_link then decides whether such a link may be
        // used.
        if (::fstatat(dir->get(), name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;  // links followed
        if (const auto distrusted = voxloom::files::distrusted_link(dir->get(), name))
            found.foreign_links.push_back({path, *distrusted});
        else if (path.native().size() >= PATH_MAX)
            found.too_long.push_back(path);  // listed, but no program could open it by this path
        else
            files.push_back({path, ListedFile{dir, name, info.st_dev, info.st_ino}});
    }
    // All entries share one folder, so only the file name is compared, as raw bytes: "B.mp3" sorts
    // before "a.mp3".
    const auto by_name = [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); };
    // Sorting the pairs keeps each path beside its ListedFile, so `files` and `listed` stay
    // aligned by index.
    std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return by_name(a.first, b.first); });
    for (auto& [path, file] : files) {
        found.files.push_back(std::move(path));
        found.listed.push_back(std::move(file));
    }
    std::sort(found.too_long.begin(), found.too_long.end(), by_name);
    std::sort(found.foreign_links.begin(), found.foreign_links.end(),
              [&](const ForeignLink& a, const ForeignLink& b) { return by_name(a.path, b.path); });
    return found;
}

voxloom::Result<std::vector<MediaInput>> collect_inputs(const std::vector<std::string>& words) {
    std::vector<MediaInput> inputs;
    for (const std::string& word : words) {
        const fs::path path(word);
        std::error_code ec;
        // is_directory follows links, so a link to a folder is listed. An error counts as not a
        // folder.
        if (fs::is_directory(path, ec)) {
            auto listed = list_media_files(path);
            if (!listed) return voxloom::make_error("cannot read directory " + shown_name(word) + ": " + listed.error());
            const MediaListing& found = listed.value();
            for (const ForeignLink& link : found.foreign_links) warn_link_left_out(shown_name(link.path), link.why);
            for (const fs::path& left_out : found.too_long)
                print_warning("left out " + shown_name(left_out) + ": its path is longer than the system allows (" +
                              std::to_string(PATH_MAX) + " bytes)");
            // Warns only when nothing at all turned up; files left out have already had their own
            // warnings.
            if (found.files.empty() && found.too_long.empty() && found.foreign_links.empty()) print_warning("no audio/video files found in " + shown_name(word));
            for (std::size_t i = 0; i < found.files.size(); ++i) inputs.push_back({found.files[i], found.listed[i]});
            continue;
        }
        // A status that cannot be read also counts as missing and gives "no such file".
        if (fs::exists(fs::status(path, ec))) {  // links followed: a dangling link is missing
            inputs.push_back({path, std::nullopt});
            continue;
        }
        return voxloom::make_error("no such file: " + shown_name(word));
    }
    return inputs;
}

OpenedInput open_media_input(const MediaInput& input) {
    // A named file has no listing, so it is opened by its path.
    if (!input.listed) return voxloom::files::open_named_file(input.path);
    const ListedFile& file = *input.listed;
    return voxloom::files::open_listed_file(file.folder->get(), file.name, file.device, file.inode);
}

namespace {

std::uint32_t little_endian_32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Takes the 4 bytes from `at`, the last as the most significant: 10 00 00 00 gives 16. Callers
    // must leave 4 bytes from `at`.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// 0 and 0xFFFFFFFF give no length, as written through a pipe.
bool gives_a_length(std::uint32_t size) { return size != 0 && size != 0xFFFFFFFFu; }

std::optional<std::string> cut_short(std::uint64_t file_size, std::uint64_t expected) {
    if (file_size >= expected) return std::nullopt;
    return "the file ends at " + std::to_string(file_size) + " of the " + std::to_string(expected) +
           " bytes its header gives";
}

}  // namespace

std::optional<std::string> wav_truncation(std::string_view head, std::uint64_t file_size) {
    // At least 12 bytes are needed: "RIFF", the 4-byte size, then "WAVE".
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
    const std::uint32_t riff_size = little_endian_32(head, 4);
    // Chunks follow one another: id, size, body (padded to an even size). The data chunk
    // tells the length of the sound.
    for (std::uint64_t at = 12; at + 8 <= head.size();) {
        const std::string_view id = head.substr(static_cast<std::size_t>(at), 4);
        const std::uint32_t size = little_endian_32(head, static_cast<std::size_t>(at) + 4);
        // The data chunk's end sets the length; any chunks after it are not looked at.
        if (id == "data") return gives_a_length(size) ? cut_short(file_size, at + 8 + size) : std::nullopt;
        // `at` is 64-bit, so a size near 0xFFFFFFFF cannot wrap it; it simply passes the head and
        // ends the loop.
        at += 8 + size + (size & 1u);
    }
    // With no data chunk among the bytes read, the RIFF size, which counts everything after its
    // first 8 bytes, gives the length instead.
    return gives_a_length(riff_size) ? cut_short(file_size, std::uint64_t{riff_size} + 8) : std::nullopt;
}

std::optional<std::string> wav_truncation(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    // Only the first 64 KiB are read; a data chunk beyond them leaves the RIFF size to decide.
    std::string head(64 * 1024, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        // pread reads at an explicit offset, so the descriptor's offset stays where later readers
        // expect it. Short reads loop and EINTR is retried. 0 means end of file, so a short file
        // gives a short head.
        const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    return wav_truncation(head, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace voxl
