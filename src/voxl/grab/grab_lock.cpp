#include "voxl/grab/grab_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.h"

namespace voxl {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderLockName = ".voxl-grab.lock";
}  // namespace

std::vector<fs::path> grab_lock_files(const fs::path& output_folder, const fs::path& manifest) {
    const fs::path folder = manifest.has_parent_path() ? manifest.parent_path() : fs::path(".");
    std::error_code ec;
    fs::path real_folder = fs::weakly_canonical(folder, ec);
    if (ec) real_folder = fs::absolute(folder, ec).lexically_normal();
    return {output_folder / kFolderLockName, real_folder / (manifest.filename().string() + ".lock")};
}

GrabLock::~GrabLock() {
    for (int fd : fds_) ::close(fd);  // closing the descriptor releases its lock
}

GrabLock::GrabLock(GrabLock&& other) noexcept : fds_(std::move(other.fds_)) { other.fds_.clear(); }

voxloom::Result<GrabLock> GrabLock::acquire(const std::vector<fs::path>& files) {
    GrabLock lock;
    for (const fs::path& file : files) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(errno));
        lock.fds_.push_back(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) continue;
        const int err = errno;
        if (err == EWOULDBLOCK)
            return voxloom::make_error("another voxl grab is already working on " + file.parent_path().string() +
                                       " (lock file " + file.string() + ")");
        return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(err));
    }
    return lock;
}

}  // namespace voxl
