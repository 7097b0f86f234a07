#include "common/files.h"

#include "common/text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <map>
#include <memory>

#include "common/os_error.h"

namespace voxloom::files {

bool has_nul(const fs::path& path) { return path.native().find('\0') != std::string::npos; }

std::optional<std::string> read_all(const fs::path& path, int* error_out) {
    if (has_nul(path)) {
        if (error_out) *error_out = EINVAL;
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto fail = [&](int err) -> std::optional<std::string> {
        if (error_out) *error_out = err;
        return std::nullopt;
    };
    if (fd < 0) return fail(errno);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(err);
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error_out) *error_out = 0;
    return content;
}

Status write_atomic(const fs::path& path, std::string_view content, unsigned mode) {
    if (has_nul(path)) return make_error(os_error_text(EINVAL));
    static std::atomic<unsigned> counter{0};
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return make_error(os_error_text(errno));
    ::fchmod(fd, mode);  // the umask may have narrowed or widened nothing: set it exactly
    if (Status written = write_all(fd, content); !written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return written;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return make_error(os_error_text(err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return make_error(os_error_text(err));
    }
    return {};
}

bool process_gone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

void remove_stale_temporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (error != std::errc() || end == rest.data() || *end != '-') continue;
        if (process_gone(pid)) (void)::unlink(entry.path().c_str());
    }
}

Status make_private_folder(const fs::path& folder) {
    if (has_nul(folder)) return make_error(os_error_text(EINVAL));
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return make_error(os_error_text(errno));
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return make_error(os_error_text(errno));
    if (!S_ISDIR(st.st_mode)) return make_error(os_error_text(ENOTDIR));
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return make_error(os_error_text(errno));
    return {};
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return make_error(os_error_text(errno));
        }
        if (n == 0) return make_error(os_error_text(EIO));  // never for a non-empty write; no endless loop
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::uint64_t size_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::mutex& lock_for(const fs::path& path) {
    static std::mutex registry_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> registry;
    std::error_code ec;
    fs::path key = fs::weakly_canonical(path, ec);
    if (ec) key = fs::absolute(path, ec).lexically_normal();
    std::lock_guard guard(registry_mutex);
    auto& slot = registry[key.string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

std::string path_text(const fs::path& path) { return text::to_valid_utf8(path.native()); }

}  // namespace voxloom::files
