#include "common/listed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/os_error.h"
#include "common/link_trust.h"

namespace voxloom::files {
namespace {

constexpr int kLook = O_PATH | O_CLOEXEC;

// The file the O_PATH descriptor `held` stands for, opened for reading through it: the
// same file, whatever stands at its name now. Nothing (errno set) when it cannot be.
UniqueFd reopened_for_reading(int held) {
    const std::string through = "/proc/self/fd/" + std::to_string(held);
    return UniqueFd(::open(through.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
}

OpenedFile failed(std::string error) {
    OpenedFile opened;
    opened.error = std::move(error);
    return opened;
}

OpenedFile opened_through(const UniqueFd& held) {
    OpenedFile opened;
    opened.fd = reopened_for_reading(held.get());
    if (!opened.fd) opened.error = os_error_text(errno);
    return opened;
}

}  // namespace

OpenedFile open_named_file(const std::filesystem::path& path) {
    struct stat info {};
    const UniqueFd held(::open(path.c_str(), kLook));  // the user's own choice: links followed
    if (!held || ::fstat(held.get(), &info) != 0) return failed(os_error_text(errno));
    if (!S_ISREG(info.st_mode)) return failed("it is not a regular file");
    return opened_through(held);
}

OpenedFile open_listed_file(int folder, const std::string& name, dev_t device, ino_t inode) {
    struct stat info {};
    UniqueFd held(::openat(folder, name.c_str(), kLook | O_NOFOLLOW));
    if (!held || ::fstat(held.get(), &info) != 0) return failed(os_error_text(errno));
    if (S_ISLNK(info.st_mode)) {
        // A link: followed only as the listing follows one (link_distrust), as held here. One
        // put there after this look leads to the file listed or is refused below.
        if (auto distrusted = link_distrust(folder, info)) {
            OpenedFile opened;
            opened.distrusted_link = distrusted;
            return opened;
        }
        held.reset(::openat(folder, name.c_str(), kLook));
        if (!held || ::fstat(held.get(), &info) != 0) return failed(os_error_text(errno));
    }
    if (!S_ISREG(info.st_mode) || info.st_dev != device || info.st_ino != inode) {
        OpenedFile opened = failed("it was replaced after its folder was listed");
        opened.replaced = true;
        return opened;
    }
    return opened_through(held);
}

Result<std::string> path_through_proc(int fd) {
    const std::string path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    struct stat through {}, open_one {};
    if (::stat(path.c_str(), &through) != 0 || ::fstat(fd, &open_one) != 0 || through.st_dev != open_one.st_dev ||
        through.st_ino != open_one.st_ino)
        return make_error("cannot hand the open file to another program: /proc does not show this process's open files");
    return path;
}

}  // namespace voxloom::files
