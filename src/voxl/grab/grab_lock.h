#pragma once
// One grab at a time per output folder and per manifest: a run holds exclusive locks for
// its whole length, so a second run on the same folder or the same manifest file refuses
// instead of interleaving its manifest saves with the first. The locks end with the
// process, however it ends.
#include <filesystem>
#include <vector>

#include "common/result.h"

namespace voxl {

// The file a manifest path names: made absolute and resolved through links, its folder's
// and its own (a link to a file not made yet names that file). Saves go there, so that a
// link stays a link.
std::filesystem::path resolved_manifest(const std::filesystem::path& manifest);

// The lock files of a run writing into `output_folder` with the manifest `manifest`: one in
// the output folder, and one beside the manifest's real file (resolved_manifest), so every
// run that names the same manifest file, however it spells the path and through whatever
// links, takes the same lock. Both folders must exist.
std::vector<std::filesystem::path> grab_lock_files(const std::filesystem::path& output_folder,
                                                   const std::filesystem::path& manifest);

class GrabLock {
public:
    GrabLock() = default;
    ~GrabLock();
    GrabLock(GrabLock&& other) noexcept;
    GrabLock& operator=(GrabLock&&) = delete;
    GrabLock(const GrabLock&) = delete;

    // Locks each of `files` (created when missing), in order. Errors: "another voxl grab is
    // already working on {} (lock file {})" when a lock is held elsewhere, or "cannot lock
    // {}: {}".
    static voxloom::Result<GrabLock> acquire(const std::vector<std::filesystem::path>& files);

    // Also locks `file` itself when it exists: the file, not its name, so that a run that
    // reaches the same file under another name (a hard link) refuses too. Errors as above.
    voxloom::Status hold_file(const std::filesystem::path& file);
    // Also locks the open file `fd` (a manifest about to take the place of the last one),
    // in place of the manifest saved before it.
    void hold_descriptor(int fd);

private:
    std::vector<int> fds_;
    int newest_manifest_fd_ = -1;
};

// The locks of one grab run: grab_lock_files, then the manifest file itself.
voxloom::Result<GrabLock> lock_grab(const std::filesystem::path& output_folder,
                                    const std::filesystem::path& manifest);

}  // namespace voxl
