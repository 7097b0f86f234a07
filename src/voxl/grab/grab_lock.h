#pragma once
// One grab at a time per output folder and per manifest: a run holds exclusive locks for
// its whole length, so a second run on the same folder or the same manifest file refuses
// instead of interleaving its manifest saves with the first. The locks end with the
// process, however it ends.
//
// The output folder and the manifest's folder may be open to other users: the lock files
// and the manifest are opened there without following a link, and must be regular files
// of the running user (see common/own_entries.h).
#include <filesystem>
#include <string>
#include <vector>

#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxl {

// Where the manifest is read and replaced: the folder of its file, held open, and the
// file's name in it. Whatever is at that name must be a regular file of the running user.
// Every read, save and lock of the run goes through that folder, never through the path
// again: a folder renamed away and replaced meanwhile takes nothing of the run.
struct ManifestPlace {
    std::filesystem::path file;  // the path given, or the file a link of the user's led to, for messages
    voxloom::UniqueFd folder;
    std::string name;
};

// The manifest a path names: its folder walked and held (made first with its parents when
// missing; another user's link on the way is refused, naming it), and the links of the
// running user at its name followed from there, so that a manifest link the user made stays
// a link and its saves reach its file (a link to a file not made yet names that file).
// Errors: the refusal, or "cannot open {}: {}".
voxloom::Result<ManifestPlace> place_manifest(const std::filesystem::path& manifest);

// The manifest of a run into the output folder held as `output` (named `output_shown`): one
// in that folder by its path (the default) is read and replaced in the folder held for the
// run, beside the run's index, not in whatever the folder's name leads to once reached
// again; one elsewhere has its own folder held, as place_manifest holds it.
voxloom::Result<ManifestPlace> place_run_manifest(const std::filesystem::path& manifest, int output,
                                                  const std::filesystem::path& output_shown);

class GrabLock {
public:
    GrabLock() = default;
    ~GrabLock();
    GrabLock(GrabLock&& other) noexcept;
    GrabLock& operator=(GrabLock&&) = delete;
    GrabLock(const GrabLock&) = delete;

    // Locks the file `name` of the open folder `folder` (created when missing), shown as
    // `shown`. Errors: "another voxl grab is already working on {} (lock file {})" when the
    // lock is held elsewhere, the refusal of an entry that is not a file of ours, or
    // "cannot lock {}: {}".
    voxloom::Status lock_file(int folder, const std::string& name, const std::filesystem::path& shown);

    // Also locks the manifest file itself when it exists: the file, not its name, so that a
    // run that reaches the same file under another name (a hard link) refuses too. Errors
    // as above.
    voxloom::Status hold_manifest(const ManifestPlace& manifest);
    // Also locks the open file `fd` (a manifest about to take the place of the last one),
    // in place of the manifest saved before it.
    void hold_descriptor(int fd);

private:
    voxloom::Status hold(voxloom::UniqueFd fd, const std::filesystem::path& shown);

    std::vector<voxloom::UniqueFd> fds_;
    voxloom::UniqueFd newest_manifest_;
};

// The locks of one grab run: ".voxl-grab.lock" in the open output folder (shown as
// `output_shown`), "<name>.lock" beside the manifest's file, so that every run that names
// the same manifest file, however it spells the path and through whatever of its own
// links, takes the same lock, then the manifest file itself.
voxloom::Result<GrabLock> lock_grab(int output_folder, const std::filesystem::path& output_shown,
                                    const ManifestPlace& manifest);

}  // namespace voxl
