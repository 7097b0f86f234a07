#pragma once
// One grab at a time per output folder and per manifest: a run holds exclusive locks for
// its whole length, so a second run on the same folder or the same manifest file refuses
// instead of interleaving its manifest saves with the first. The locks end with the
// process, however it ends.
#include <filesystem>
#include <vector>

#include "common/result.h"

namespace voxl {

// The lock files of a run writing into `output_folder` with the manifest `manifest`: one in
// the output folder, and one beside the manifest named after the manifest's real file (its
// folder resolved through links), so every run that names the same manifest file, however
// it spells the path, takes the same lock. Both folders must exist.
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

private:
    std::vector<int> fds_;
};

}  // namespace voxl
