#include "voxl/grab/grab_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/os_error.h"

namespace voxl {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderLockName = ".voxl-grab.lock";
// As many links in a row as the system follows.
constexpr int kMaxLinkHops = 40;

std::string held_elsewhere(const fs::path& file) {
    return "another voxl grab is already working on " + file.parent_path().string() + " (lock file " + file.string() + ")";
}
}  // namespace

fs::path resolved_manifest(const fs::path& manifest) {
    std::error_code ec;
    fs::path path = fs::absolute(manifest, ec);
    if (ec) path = manifest;
    for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(path, ec); ++hop) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) folder = path.parent_path().lexically_normal();
    return folder / path.filename();
}

std::vector<fs::path> grab_lock_files(const fs::path& output_folder, const fs::path& manifest) {
    const fs::path real = resolved_manifest(manifest);
    return {output_folder / kFolderLockName, real.parent_path() / (real.filename().string() + ".lock")};
}

GrabLock::~GrabLock() {
    for (int fd : fds_) ::close(fd);  // closing the descriptor releases its lock
    if (newest_manifest_fd_ >= 0) ::close(newest_manifest_fd_);
}

GrabLock::GrabLock(GrabLock&& other) noexcept
    : fds_(std::move(other.fds_)), newest_manifest_fd_(std::exchange(other.newest_manifest_fd_, -1)) {
    other.fds_.clear();
}

voxloom::Result<GrabLock> GrabLock::acquire(const std::vector<fs::path>& files) {
    GrabLock lock;
    for (const fs::path& file : files) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(errno));
        lock.fds_.push_back(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) continue;
        const int err = errno;
        if (err == EWOULDBLOCK) return voxloom::make_error(held_elsewhere(file));
        return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(err));
    }
    return lock;
}

voxloom::Status GrabLock::hold_file(const fs::path& file) {
    // Read only and without waiting: a lock needs no write access, and a pipe placed at the
    // name must not stop the run here.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};  // the first run: nothing else can name it yet
        return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);  // not a file: reading it as a manifest shows what it is
        return {};
    }
    fds_.push_back(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
    const int err = errno;
    if (err == EWOULDBLOCK) return voxloom::make_error(held_elsewhere(file));
    return voxloom::make_error("cannot lock " + file.string() + ": " + voxloom::os_error_text(err));
}

void GrabLock::hold_descriptor(int fd) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return;  // the path lock still stands
    (void)::flock(own, LOCK_EX | LOCK_NB);  // a file just made: nobody else holds it
    // The rename that follows deletes the manifest this one replaces, so its lock has
    // nothing left to guard: the run holds the first manifest (hold_file) and the newest,
    // not one descriptor per save, which a channel of a thousand items would run out of.
    if (newest_manifest_fd_ >= 0) ::close(newest_manifest_fd_);
    newest_manifest_fd_ = own;
}

voxloom::Result<GrabLock> lock_grab(const fs::path& output_folder, const fs::path& manifest) {
    auto lock = GrabLock::acquire(grab_lock_files(output_folder, manifest));
    if (!lock) return voxloom::make_error(lock.error());
    if (auto held = lock.value().hold_file(resolved_manifest(manifest)); !held) return voxloom::make_error(held.error());
    return lock;
}

}  // namespace voxl
