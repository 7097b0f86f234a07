#pragma once
// The inputs of a transcription run: files as named, and the media files directly inside
// named folders (not their subfolders).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace voxl {

// The extensions (lower case, no dot) a folder listing takes: ts, mp3, wav, m4a, aac,
// ogg, wma, mp4, mkv, mov, avi, m4v, 3gp, flac, opus, webm.
bool is_media_extension(std::string_view lowered_extension);

// An existing file (links followed) with a media extension (ASCII case ignored).
bool is_media_file(const std::filesystem::path& path);

struct ForeignLink {
    std::filesystem::path path;
    uid_t owner;
};

struct MediaListing {
    std::vector<std::filesystem::path> files;
    // Links to media files that neither the running user nor the folder's owner made: left
    // out, never followed (files::foreign_link_owner).
    std::vector<ForeignLink> foreign_links;
    // Entries with a media extension whose paths are longer than the system takes
    // (PATH_MAX, 4096 bytes with the closing NUL): no program could open them by name.
    std::vector<std::filesystem::path> too_long;
};

// The media files directly inside `folder`, sorted by name in byte order (upper case
// before lower case), and those left out for their paths' length or as another user's
// links, in the same order.
// Entries that cannot be looked at are skipped. The error is the system's text when the
// folder cannot be opened, or its listing breaks off part way.
voxloom::Result<MediaListing> list_media_files(const std::filesystem::path& folder);

// Each word in order: a folder gives its media files (a folder without any gives the
// warning "no audio/video files found in {}"; each file it holds whose path is too long
// gives the warning "left out {}: its path is longer than the system allows (4096
// bytes)", and each link of another user's it leaves out the warning of
// warn_link_left_out); anything else that exists is taken as it is, whatever its extension. Nothing is
// removed: a file named twice is transcribed twice.
// Errors (the caller adds "voxl: error: "): "cannot read directory {}: {}",
// "no such file: {}".
voxloom::Result<std::vector<std::filesystem::path>> collect_inputs(const std::vector<std::string>& words);

// For an input whose extension names an image or a PDF (png, jpg, jpeg, bmp, webp, tif,
// tiff, gif, pdf; ASCII case ignored), which holds no speech: the line that points to the
// command for its text, "  {} is an image or PDF, not audio or video: for its text run
// 'voxl ocr {}'". Nothing for any other input.
std::optional<std::string> ocr_hint(const std::filesystem::path& input);

// Why a WAV file is cut short, from its first bytes and its size: "the file ends at 144
// of the 96044 bytes its header gives". Nothing for a whole file, a file that is no RIFF
// WAV, or a header that gives no length (a stream written through a pipe gives 0 or
// 0xFFFFFFFF).
std::optional<std::string> wav_truncation(std::string_view head, std::uint64_t file_size);

// As above, reading the file; nothing when it cannot be read.
std::optional<std::string> wav_truncation(const std::filesystem::path& path);

}  // namespace voxl
