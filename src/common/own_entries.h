#pragma once
// Acting on the entries of a folder that other users may write too, such as a models
// folder a group shares: every step names an entry inside a folder held open, follows no
// link, and creates, writes, moves or removes only regular files and folders of the
// running user. Anything else is refused, untouched, with a text naming it:
//   "refusing PATH: it is a symbolic link"
//   "refusing PATH: it is not a regular file" / "... it is not a folder"
//   "refusing PATH: it belongs to another user (uid N)"
// Failures of the system are "cannot ACTION PATH: the system's error".
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/link_trust.h"  // the link rule that follow_own_links and walk_to_folder follow
#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom::files {

enum class EntryKind { File, Folder };

// Why the entry described by `info` (an lstat of `shown`) may not be acted on as `kind`
// by this process, or nothing.
std::optional<std::string> entry_refusal(const struct stat& info, EntryKind kind, const std::filesystem::path& shown);

// The folder `path` opened for reading, as the caller names it (links on the way are
// followed: the user chose that path).
Result<UniqueFd> open_folder(const std::filesystem::path& path);

// The folder `relative` below the open folder `base` (named `base_shown` in messages),
// opened one name at a time without following a link; a ".." is refused. Whose folders
// they are is not asked: only what is acted on in them has to be ours.
Result<UniqueFd> open_folder_below(int base, const std::filesystem::path& base_shown,
                                   const std::filesystem::path& relative);

// The folder `name` of `parent`, made first when it is missing (mode 0777 less the umask),
// opened without following a link; it must be a folder of ours.
Result<UniqueFd> make_own_folder(int parent, const std::string& name, const std::filesystem::path& shown);

// The same for a folder of the running user's alone (mode 0700, whatever the umask; an
// existing one is set to it): scratch space in a folder others may write.
Result<UniqueFd> make_private_folder_at(int parent, const std::string& name, const std::filesystem::path& shown);

// The regular file `name` of `folder`, opened for reading (enough to lock it) without
// following a link and without waiting on a FIFO, created (mode `mode` less
// the umask) when missing and `create` is set; one that was there must be ours. A
// missing file with `create` unset is ENOENT in the error, which `missing` reports.
Result<UniqueFd> open_own_file(int folder, const std::string& name, const std::filesystem::path& shown, bool create,
                               unsigned mode = 0644, bool* missing = nullptr);

// `path` made absolute, with the links at its last component followed while they are the
// running user's own (a link the user made names its target on purpose; one that another
// user put into a folder both may write would send the write where that user chose) and
// stand where no other user may change them (link_distrust). The first other link is
// refused: "refusing PATH: it is a symbolic link of another user (uid N)", "refusing PATH:
// it is a symbolic link in a folder other users may change" or "refusing PATH: it is a
// symbolic link with other names (N links)", PATH as given for the first component.
// Folders on the way are taken as the caller names them.
Result<std::filesystem::path> follow_own_links(const std::filesystem::path& path);

// The folder `path`, opened one name at a time from the top ("/", or the current folder
// for a relative path) without following a link: a link on the way, at any step, is
// followed only when the running user or root made it (the system's own links keep
// working) and no other user may change it (link_distrust); any other is refused:
// "refusing PATH: " and the reason, PATH naming that link. With `create`,
// missing folders are made (mode 0777 less the umask). An entry that is not a folder is
// "refusing PATH: it is not a folder"; a failure of the system "cannot open PATH: ..."
// ("cannot create PATH: ..." where making a folder failed), whose errno `system_error`
// receives (0 for a refusal). An empty path is the current folder.
Result<UniqueFd> walk_to_folder(const std::filesystem::path& path, bool create, int* system_error = nullptr);

// The names in the open folder `folder` ("." and ".." left out), in the order listed; or
// the errno that broke the listing off (the names read before it are of no use then).
std::variant<std::vector<std::string>, int> entry_names(int folder);
// The same with the error as text; `shown` names the folder in it ("cannot read PATH: ...").
Result<std::vector<std::string>> names_in(int folder, const std::filesystem::path& shown);

// Where the open folder `folder` is now, as the system names it: a folder renamed since it
// was opened is found at its new place. Nothing when the system cannot say (a folder
// removed meanwhile). For a program that can only be given a path.
std::optional<std::filesystem::path> current_path_of(int folder);

// The output folder a program writes into, as the user names it: made with its parents
// when missing (walk_to_folder: another user's link at any step of the path is refused,
// as is an entry that is not a folder), and given back with the links at its last
// component followed while they are the running user's own (follow_own_links).
Result<std::filesystem::path> make_output_folder(const std::filesystem::path& folder);

// A regular file with a second name, which may be another user's doing wherever hard
// links are not protected (a file of the user's that is no such file at all):
// "refusing PATH: it has other names (N links)". Nothing for a file of one name.
std::optional<std::string> other_names_refusal(const struct stat& info, const std::filesystem::path& shown);

// Whether `folder` holds an entry of any kind named `name` (a link counts, unfollowed).
bool has_entry(int folder, const std::string& name);

// Whether `path` names a folder, a link to one not counted.
bool is_real_folder(const std::filesystem::path& path);

// Writes the two bytes "ok" into a new file `name` of `folder` and removes it again. A
// file of that name left by an earlier probe of ours is replaced; any other entry there is
// refused. The error is the system's text or the refusal.
Status probe_writable(const std::filesystem::path& folder, const std::string& name);
// The same in the open folder `folder`, named `shown` in messages: a folder the caller holds.
Status probe_writable_at(int folder, const std::filesystem::path& shown, const std::string& name);

// Renames our folder `name` of the open folder `from` to the same name in `to`, never over
// an entry that is there. `shown` names the source in messages.
Status move_own_folder(int from, int to, const std::string& name, const std::filesystem::path& shown);

// Copies the folder `name` of `from` into a new folder of that name in `to` (an entry
// there already is refused): folders and regular files only, each new file made anew with
// its source's permission bits and its owner's write bit; a link or other entry in the source ends the copy naming
// it. What was copied before a failure stays.
Status copy_folder(int from, int to, const std::string& name, const std::filesystem::path& shown);

// Removes the folder `name` of `parent` with everything below it, when all of it is
// folders and regular files of ours; otherwise nothing is removed and the refusal names
// the first entry that is not.
Status remove_own_folder(int parent, const std::string& name, const std::filesystem::path& shown);

}  // namespace voxloom::files
