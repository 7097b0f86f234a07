#pragma once
// Turns the paths the user picked or dropped into the media files the program works on:
// folders are replaced by the supported files beneath them, unsupported and missing
// entries fall away, and duplicates are removed. Nothing here fails; problems only shorten
// the list, and a supported file left out for its name or its path's length, and a folder
// that could not be read, are listed for the user to be told.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/intake/listed_inputs.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// Folders deeper than this below the named folder are not opened.
inline constexpr int kMaxInputFolderDepth = 6;

// Whether a lower-case extension (without the dot) is one that a road of the program takes
// (input_kinds.h).
bool is_supported_input_extension(std::string_view lowered_extension);

// Why a place could not be read, for the page to say in its language: `kind` "system"
// (`code` the errno), "replaced" (a link changed while its folder was walked),
// "link_other_user" (`code` the uid of the user who made it), "link_shared_folder" (a link
// in a folder other users may change) or "link_other_names" (`code` the number of names).
struct UnreadCause {
    std::string kind;
    long long code = 0;
};

// A folder, or an entry given by name, that could not be read, the system's (English) words
// for why, and the cause.
struct UnreadPlace {
    fs::path path;
    std::string error;  // os_error_text, or the link's distrust_reason
    UnreadCause cause;
};

struct MediaFiles {
    std::vector<fs::path> files;
    // Where the walk found each of `files`, for reading it later as the file listed.
    std::map<fs::path, ListedInput> listed;
    // Files whose paths are longer than the system takes (PATH_MAX, 4096 bytes with the
    // closing NUL): found, but no program could open them by name.
    std::vector<fs::path> too_long;
    // Folders that could not be opened or listed whole (no permission, too many open
    // files...), or whose entries could not be looked at: what they hold may be missing.
    // Links the walk does not follow, left out, are named here too.
    std::vector<UnreadPlace> unread;
};

// The supported files inside `folder` at `depth` and in its subfolders down to
// kMaxInputFolderDepth, each folder's entries in byte order. Links are followed (but not a
// link files::link_distrust refuses: another user's, or one in a folder other users may
// change, named in `unread` with files::distrust_reason), and a
// folder reached again under another path (a link back up the tree, or a second link to it)
// is not walked twice, unless it is reached again nearer the top: then it is walked again
// for the levels the first walk did not reach, and each file comes back once, under the
// path it was first found by. Hidden files count like all others. Folders whose paths are
// longer than the system takes are walked too, for the files to be named. A folder that
// vanished meanwhile, and a link that leads nowhere, are missing, not unread.
MediaFiles collect_media_files(const fs::path& folder, int depth = 0);

struct ExpandedInputs {
    std::vector<std::string> taken;
    // Files whose names are not valid UTF-8, as with_invalid_bytes_shown shows them: the
    // page holds paths as text, where such a name would come back as another file's or as
    // none, so they are named to the user instead of taken.
    std::vector<std::string> not_taken;
    // Files whose paths are longer than the system takes (a folder's files, or an entry
    // given so), shown the same way: no program could open them, so they are named to the
    // user instead of taken.
    std::vector<std::string> too_long;
    // Folders that could not be read, and entries given that could not be looked at, shown
    // the same way, each with the system's reason: their files may be missing from `taken`.
    std::vector<std::string> unread;
    std::vector<std::string> unread_errors;
    std::vector<UnreadCause> unread_causes;  // one for each of `unread`
};

// The command `expand_inputs`: each entry in turn, a folder as its sorted media files, a
// supported file as its own text; each text once, at its first place. The files a folder
// gave are remembered as listed (remember_listed_input), those given by name are not.
ExpandedInputs expand_inputs(const std::vector<std::string>& paths);

}  // namespace voxloom::app
