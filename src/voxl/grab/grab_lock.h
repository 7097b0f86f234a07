#pragma once
// One grab at a time per output folder: a run holds an exclusive lock on a file in the
// folder for its whole length, so a second run on the same folder (or manifest) refuses
// instead of interleaving its manifest saves with the first. The lock ends with the
// process, however it ends.
#include <filesystem>
#include <vector>

#include "common/result.h"

namespace voxl {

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
