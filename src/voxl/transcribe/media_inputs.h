#pragma once
// The inputs of a transcription run: files as named, and the media files directly inside
// named folders (not their subfolders).
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/link_trust.h"
#include "common/listed_files.h"
#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxl {

// The extensions (lower case, no dot) a folder listing takes: ts, mp3, wav, m4a, aac,
// ogg, wma, mp4, mkv, mov, avi, m4v, 3gp, flac, opus, webm.
bool is_media_extension(std::string_view lowered_extension);

// An existing file (links followed) with a media extension (ASCII case ignored).
bool is_media_file(const std::filesystem::path& path);

struct ForeignLink {
    std::filesystem::path path;
    voxloom::files::DistrustedLink why;
};

// A file a folder listing found: the folder, held open from the listing on, the file's name
// in it and the file the listing saw there (device and inode, links followed). It is opened
// later in that folder and must still be that file (open_media_input), so that nothing put
// at its name after the listing is read in its place.
struct ListedFile {
    std::shared_ptr<const voxloom::UniqueFd> folder;
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

struct MediaListing {
    std::vector<std::filesystem::path> files;
    std::vector<ListedFile> listed;  // of each of `files`, in the same order
    // Links to media files the walk may not follow (files::link_distrust: another user's,
    // or one standing where another user may change it): left out, never followed.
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
struct MediaInput {
    std::filesystem::path path;         // as typed or as found in a folder: names it in messages
    std::optional<ListedFile> listed;   // where a folder listing found it; nothing for a named file
};
voxloom::Result<std::vector<MediaInput>> collect_inputs(const std::vector<std::string>& words);

// An input opened for every read the run makes of it (the engine's, ffmpeg's, the check of
// a WAV file cut short): each reads this open file, never the path again, so that a link or
// another file put at its name meanwhile is never read in its place. `distrusted_link`:
// a link the listing would not follow stands at a listed file's name now (put there after the listing),
// left out with warn_link_left_out as the listing leaves such links out.
using OpenedInput = voxloom::files::OpenedFile;

// A named file is opened by its path, links followed, and must be a regular file ("it is
// not a regular file"). A listed file is opened by its name in its held folder: a link there
// is followed only when the running user or the folder's owner made it (the listing's rule,
// checked again now), and what is opened must be the file listed ("it was replaced after
// its folder was listed"). Otherwise the system's text.
OpenedInput open_media_input(const MediaInput& input);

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

// As above, reading the open file `fd` (from its start, leaving its offset alone); nothing
// when it cannot be read.
std::optional<std::string> wav_truncation(int fd);

}  // namespace voxl
