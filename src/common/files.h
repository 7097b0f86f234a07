#pragma once
// Whole-file reads and writes. State files are never written in place: the new content
// goes to a temporary file in the same folder that is then renamed over the old one, so
// a reader sees the old file or the new one, never half of one.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom::files {

namespace fs = std::filesystem;

// A path as messages and the page show it: its bytes, with ill-formed UTF-8 replaced.
std::string path_text(const fs::path& path);

// Whether `path` holds a NUL byte: the system would read it only up to there, so every
// helper here refuses such a path (EINVAL) rather than open another file.
bool has_nul(const fs::path& path);

// The whole file as bytes, or nothing when it is missing or unreadable; `error_out`, when
// given, receives the errno of the failure (ENOENT for a missing file).
std::optional<std::string> read_all(const fs::path& path, int* error_out = nullptr);
// The same for the regular file `name` of the open folder `folder`, opened without
// following a link (ELOOP) and never waiting on a FIFO; another kind of entry is EINVAL.
std::optional<std::string> read_all_at(int folder, const std::string& name, int* error_out = nullptr);

// The rest of the open file `file`, which is closed then (a file opened and checked by
// the caller, read through the very descriptor that was checked).
std::optional<std::string> read_all_of(UniqueFd file, int* error_out = nullptr);

// The permission bits a written file gets. Nothing: those any program gives a file of the
// user's: a new file 0666 less the umask; one that replaces a file of the user's (with no
// other name) takes that file's permission bits, and its group where the user may give it.
// A value: exactly those bits, whatever the umask and whatever was there (a private file
// stays private).
using FileMode = std::optional<unsigned>;

// Writes `content` to a temporary file beside `path`, flushes it and renames it over
// `path`. The error text is the system's ("Permission denied (os error 13)"); callers wrap
// it in their own message.
Status write_atomic(const fs::path& path, std::string_view content, FileMode mode = std::nullopt);

// The same for the entry `name` of the open folder `folder`. The rename replaces the name
// itself: a link found there is replaced, never written through. With the user's mode,
// where the folder takes no new file but the user's own file there may be written (a 0666
// file in a 0555 folder), that file is written in place: opened without following a link,
// and only when it is a regular file of the user's with no other name; anything else
// fails as the folder did. Whatever another user puts at the temporary name meanwhile (who
// may remove entries of the folder) takes no name: the write fails "it was replaced while
// it was written".
Status write_atomic_at(int folder, const std::string& name, std::string_view content, FileMode mode = std::nullopt);

// The folder a run writes its files into, held open: every file of the run is then
// written relative to it (write_atomic_at), whatever is put at its name meanwhile. With
// `create`, made with its parents when missing. The path is walked from the top one name
// at a time (walk_to_folder): a link at any of its names is followed only when the running
// user or root made it; another user's is refused, naming that link, as is an entry that
// is not a folder. An empty path is the current folder. `system_error`, when given,
// receives the errno of a failure of the system (0 for a refusal).
Result<UniqueFd> hold_folder(const fs::path& folder, bool create = true, int* system_error = nullptr);

// The folder `path` reached from the open folder `base` (shown as `base_shown`), walked one
// name at a time as hold_folder walks a path from the top: ".." is the parent of the
// folder reached so far, a link is followed only where the link rule allows it
// (link_distrust in common/own_entries.h) and its target taken from the folder that holds
// it, another is refused naming that link; with `create`, missing folders are made. An
// absolute `path` is walked from the top. An empty one is `base` itself. Errors and
// `system_error` as for hold_folder.
Result<UniqueFd> walk_from(int base, const fs::path& path, bool create, const fs::path& base_shown,
                           int* system_error = nullptr);

// A file a user names, reached through folders held open: the folder it is in and its
// name there. Everything done to the file is then done by that name in that folder.
struct HeldName {
    UniqueFd folder;
    std::string name;
    fs::path shown;  // the path as given, or the file a link of the user's led to
};

// The entry `name` of the open folder `folder` (a copy of the descriptor is kept; `shown`
// names it in messages), with the links at that name followed while they are the running
// user's own and stand where no other user may change them (link_distrust, root's links not
// counted): the folder of each link's target is reached from the folder that holds the
// link (walk_from, made when missing with `create`). Any other link there is refused:
// "refusing PATH: " and the reason. What is at the name in the end is not looked at.
Result<HeldName> follow_own_name(int folder, const std::string& name, const fs::path& shown, bool create);

// The file `file` names: the folder of its path held (hold_folder, made when missing with
// `create`), then follow_own_name of its last name. A path that names no file ("dir/") is
// EISDIR.
Result<HeldName> hold_file_place(const fs::path& file, bool create, int* system_error = nullptr);

// Whether the two paths name the same folder by their text: made absolute, with "." and
// ".." and separators at the end resolved as text ("" is the current folder). Two names
// that reach one folder through links count as two: a folder held for one of them is not
// taken for the other.
bool same_folder_name(const fs::path& a, const fs::path& b);

// The folder `relative` below the open folder `base` (named `base_shown` in messages):
// walk_from, with a ".." in `relative` refused. For the folders a writer makes inside a
// folder it holds (an inbox inside a vault), so that whatever is put at the held folder's
// own name meanwhile changes nothing.
Result<UniqueFd> hold_folder_below(int base, const fs::path& base_shown, const fs::path& relative, bool create = true,
                                   int* system_error = nullptr);

// A new, empty file of the open folder `folder` that is to take the place of its entry
// `name`: "<name>.tmp-<pid>-<random>", a name nobody can make beforehand, created without
// following a link (another name is tried should one exist after all).
struct TemporaryFile {
    UniqueFd fd;
    std::string name;
};
Result<TemporaryFile> create_temporary_beside(int folder, const std::string& name, unsigned mode);
// Removes the temporary file `file` of the open folder `folder` again (its descriptor still
// open), while its name is still that very file.
void remove_temporary(int folder, const TemporaryFile& file);
// The same for a file the user sees (the user's mode, FileMode nothing): made 0666 less
// the umask, or, when the entry `name` is a regular file of the user's with no other name,
// with that file's permission bits and its group where the user may give it.
Result<TemporaryFile> create_users_file_beside(int folder, const std::string& name);

// Removes the temporary files of write_atomic for `path` ("<name>.tmp-<pid>-<random>"
// beside it) whose process is gone: a kill in the middle of a write leaves one behind.
void remove_stale_temporaries(const fs::path& path);

// Whether no process of that id runs (a process of another user counts as running).
bool process_gone(pid_t pid);

// Creates `folder` and its missing parents with mode 0700 and sets the mode of `folder`
// itself to 0700, when it existed too. The error text is the system's.
Status make_private_folder(const fs::path& folder);

// Writes all of `bytes` to the open `fd`, again after an interrupted call. The error text
// is the system's, as above.
Status write_all(int fd, std::string_view bytes);

// The size of the open file `fd`, or 0 when it cannot be read.
std::uint64_t size_of(int fd);

// One mutex per file path for the whole process: a read-modify-write of a settings file
// holds it so that two threads cannot lose each other's change.
std::mutex& lock_for(const fs::path& path);

}  // namespace voxloom::files
