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
// fails as the folder did.
Status write_atomic_at(int folder, const std::string& name, std::string_view content, FileMode mode = std::nullopt);

// The folder a run writes its files into, held open: every file of the run is then
// written relative to it (write_atomic_at), whatever is put at its name meanwhile. With
// `create`, made with its parents when missing. The path is walked from the top one name
// at a time (walk_to_folder): a link at any of its names is followed only when the running
// user or root made it; another user's is refused, naming that link, as is an entry that
// is not a folder. An empty path is the current folder. `system_error`, when given,
// receives the errno of a failure of the system (0 for a refusal).
Result<UniqueFd> hold_folder(const fs::path& folder, bool create = true, int* system_error = nullptr);

// The folder `relative` below the open folder `base` (named `base_shown` in messages),
// walked one name at a time as hold_folder walks from the top: with `create`, missing
// folders are made (mode 0777 less the umask); a link on the way is followed only by the
// same rule (another user's is refused, naming that link), one that leads to an absolute
// path by a walk from the top. A ".." in `relative` is refused. For the folders a writer
// makes inside a folder it holds (an inbox inside a vault), so that whatever is put at the
// held folder's own name meanwhile changes nothing. Failures as hold_folder's.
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
