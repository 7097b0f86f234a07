#include "common/files.h"

#include "common/text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <memory>

#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/random.h"

namespace voxloom::files {

bool has_nul(const fs::path& path) { return path.native().find('\0') != std::string::npos; }

namespace {

// The rest of the open file `fd` (closed here) as bytes.
std::optional<std::string> read_and_close(int fd, int* error_out) {
    UniqueFd file(fd);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error_out) *error_out = errno;
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    if (error_out) *error_out = 0;
    return content;
}

std::optional<std::string> read_failed(int error, int* error_out) {
    if (error_out) *error_out = error;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read_all(const fs::path& path, int* error_out) {
    if (has_nul(path)) return read_failed(EINVAL, error_out);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return read_failed(errno, error_out);
    return read_and_close(fd, error_out);
}

std::optional<std::string> read_all_of(UniqueFd file, int* error_out) {
    return read_and_close(file.release(), error_out);
}

std::optional<std::string> read_all_at(int folder, const std::string& name, int* error_out) {
    if (name.find('\0') != std::string::npos) return read_failed(EINVAL, error_out);
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return read_failed(errno, error_out);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return read_failed(EINVAL, error_out);
    }
    return read_and_close(fd, error_out);
}

namespace {

// create_temporary_beside with the errno of a failure.
std::optional<TemporaryFile> make_temporary(int folder, const std::string& name, unsigned mode, int& error) {
    // A clash with a name of 64 random bits happens only when someone made that very name
    // on purpose after seeing it: a few tries are plenty.
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string temp = name + ".tmp-" + std::to_string(::getpid()) + "-" + random_hex(8);
        UniqueFd fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777));
        if (fd) return TemporaryFile{std::move(fd), std::move(temp)};
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
        }
    }
    error = EEXIST;
    return std::nullopt;
}

constexpr const char* kReplacedWhileWritten = "it was replaced while it was written";

// Whether the entry `name` of `folder` (not followed) is the file `file` describes.
bool names_file(int folder, const char* name, const struct stat& file) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == file.st_dev &&
           info.st_ino == file.st_ino;
}

// Whether `info` is a regular file of the running user's with no other name: one whose
// mode a replacement keeps, or that may be written in place.
bool is_own_single_file(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// Writes the user's own file `name` of `folder` in place, when it is one (is_own_single_file,
// looked at before the open and again at what was opened); otherwise `failed` stands.
Status write_in_place(int folder, const std::string& name, std::string_view content, int failed) {
    struct stat before {};
    // Looked at first: opening a device or a FIFO may act on it.
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !is_own_single_file(before))
        return make_error(os_error_text(failed));
    UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return make_error(os_error_text(failed));
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !is_own_single_file(opened) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino)
        return make_error(os_error_text(failed));
    if (::ftruncate(file.get(), 0) != 0) return make_error(os_error_text(errno));
    Status written = write_all(file.get(), content);
    if (written && ::fsync(file.get()) != 0) written = make_error(os_error_text(errno));
    if (written && ::close(file.release()) != 0) written = make_error(os_error_text(errno));
    return written;
}

}  // namespace

Result<TemporaryFile> create_temporary_beside(int folder, const std::string& name, unsigned mode) {
    int error = 0;
    std::optional<TemporaryFile> temp = make_temporary(folder, name, mode, error);
    if (!temp) return make_error(os_error_text(error));
    return std::move(*temp);
}

void remove_temporary(int folder, const TemporaryFile& file) {
    struct stat named {}, held {};
    if (::fstatat(folder, file.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(file.fd.get(), &held) != 0)
        return;
    if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) (void)::unlinkat(folder, file.name.c_str(), 0);
}

namespace {

// The temporary file of a write with the user's mode: a new file is made with 0666 and
// the umask takes its part, as for any program; one that takes the place of the user's
// own file gets that file's permission bits, once it has its group. Nothing, with the
// errno in `error`, when it cannot be made or given its mode (the file is then gone).
std::optional<TemporaryFile> make_users_temporary(int folder, const std::string& name, int& error) {
    struct stat replaced {};
    const bool keeps_mode =
        ::fstatat(folder, name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && is_own_single_file(replaced);
    std::optional<TemporaryFile> temp = make_temporary(folder, name, keeps_mode ? 0600 : 0666, error);
    if (!temp || !keeps_mode) return temp;
    // Another group only where the user belongs to it (EPERM otherwise: the group of the
    // folder's new files, as for any new file).
    (void)::fchown(temp->fd.get(), static_cast<uid_t>(-1), replaced.st_gid);
    if (::fchmod(temp->fd.get(), replaced.st_mode & 0777) != 0) {
        error = errno;
        (void)::unlinkat(folder, temp->name.c_str(), 0);
        return std::nullopt;
    }
    return temp;
}

}  // namespace

Result<TemporaryFile> create_users_file_beside(int folder, const std::string& name) {
    int error = 0;
    std::optional<TemporaryFile> temp = make_users_temporary(folder, name, error);
    if (!temp) return make_error(os_error_text(error));
    return std::move(*temp);
}

Status write_atomic_at(int folder, const std::string& name, std::string_view content, FileMode mode) {
    if (name.find('\0') != std::string::npos) return make_error(os_error_text(EINVAL));
    int error = 0;
    std::optional<TemporaryFile> temp =
        mode ? make_temporary(folder, name, *mode & 07777, error) : make_users_temporary(folder, name, error);
    if (!temp) {
        if (!mode && error == EACCES) return write_in_place(folder, name, content, error);
        return make_error(os_error_text(error));
    }
    const int fd = temp->fd.get();
    const char* temp_name = temp->name.c_str();
    Status written;
    struct stat ours {};
    if (::fstat(fd, &ours) != 0) written = make_error(os_error_text(errno));
    // Exactly the bits asked for, whatever the umask.
    if (written && mode && ::fchmod(fd, *mode & 07777) != 0) written = make_error(os_error_text(errno));
    if (written) written = write_all(fd, content);
    if (written && ::fsync(fd) != 0) written = make_error(os_error_text(errno));
    if (written && ::close(temp->fd.release()) != 0) written = make_error(os_error_text(errno));
    // Whoever may remove entries of the folder (a member of a group's 2775 folder) may have
    // put something else at the temporary name meanwhile, such as a link: only the file
    // written takes the name, checked before the rename and again at the name it took.
    if (written && !names_file(folder, temp_name, ours)) written = make_error(kReplacedWhileWritten);
    if (written && ::renameat(folder, temp_name, folder, name.c_str()) != 0) written = make_error(os_error_text(errno));
    if (written && !names_file(folder, name.c_str(), ours)) {
        // Swapped in the instant before the rename: what took the name was put there by
        // another user and goes again (a file of our own, another writer's, stays).
        struct stat placed {};
        if (::fstatat(folder, name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(placed.st_mode) &&
            !is_own_single_file(placed))
            (void)::unlinkat(folder, name.c_str(), 0);
        written = make_error(kReplacedWhileWritten);
    }
    // unlinkat removes the temporary name itself, whatever may have been put there since.
    if (!written) (void)::unlinkat(folder, temp_name, 0);
    return written;
}

Status write_atomic(const fs::path& path, std::string_view content, FileMode mode) {
    if (has_nul(path)) return make_error(os_error_text(EINVAL));
    // The folder as the caller names it (links on the way are followed: the caller chose
    // that path); from there on, only the name inside it is acted on.
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    UniqueFd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return make_error(os_error_text(errno));
    return write_atomic_at(folder.get(), path.filename().string(), content, mode);
}

Result<UniqueFd> hold_folder(const fs::path& folder, bool create, int* system_error) {
    // Walked from the top one name at a time, so that no link another user put at any
    // folder of the path (not only at its last name) leads the run elsewhere.
    return walk_to_folder(folder, create, system_error);
}

namespace {

constexpr int kHeldWalkFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names of `path` to walk from where it starts, in order ("." and empty names left out),
// put in front of those still to walk.
void push_walk_names(std::deque<std::string>& names, const fs::path& path) {
    std::deque<std::string> parts;
    for (const fs::path& part : path.relative_path())
        if (!part.empty() && part != ".") parts.push_back(part.string());
    names.insert(names.begin(), parts.begin(), parts.end());
}

std::string walk_refusal(const fs::path& shown, const std::string& why) { return "refusing " + path_text(shown) + ": " + why; }

}  // namespace

Result<UniqueFd> walk_from(int base, const fs::path& path, bool create, const fs::path& base_shown, int* system_error) {
    const fs::path named = path.is_absolute() ? path : path.empty() ? base_shown : base_shown / path;
    if (system_error) *system_error = 0;
    const auto failed = [&](int error, std::string_view action = "open") -> Result<UniqueFd> {
        if (system_error) *system_error = error;
        return make_error("cannot " + std::string(action) + " " + path_text(named) + ": " + os_error_text(error));
    };
    if (has_nul(path)) return failed(EINVAL);
    // As many links in a row as the system follows; a few tries where a folder being made
    // is taken away again meanwhile.
    constexpr int kMaxLinkHops = 40;
    constexpr int kMakeTries = 8;
    int hops = 0;
    int makes = 0;
    std::deque<std::string> names;
    push_walk_names(names, path);
    UniqueFd current(path.is_absolute() ? ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : base == AT_FDCWD     ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                            : ::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (!current) return failed(errno);
    fs::path reached = path.is_absolute() ? fs::path("/") : base_shown;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        // Until a link has been followed, the entry the path ends at is named as given.
        const fs::path shown = hops == 0 && names.empty() ? named : reached / name;
        UniqueFd next(::openat(current.get(), name.c_str(), kHeldWalkFlags));
        if (next) {
            current = std::move(next);
            reached /= name;
            continue;
        }
        const int error = errno;
        if (error == ENOENT && create && name != ".." && makes++ < kMakeTries) {
            if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return failed(errno, "create");
            names.push_front(name);  // opened as any folder there is, made now or meanwhile
            continue;
        }
        if (error != ELOOP && error != ENOTDIR) return failed(error, create && error == ENOENT ? "create" : "open");
        // The entry itself, looked at and read without following it: what is looked at is
        // what is read, whatever is put at the name meanwhile.
        UniqueFd entry(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!entry || ::fstat(entry.get(), &info) != 0) return failed(errno);
        if (!S_ISLNK(info.st_mode)) {
            if (names.empty()) return make_error(walk_refusal(shown, "it is not a folder"));
            return failed(ENOTDIR, create ? "create" : "open");
        }
        if (const auto distrusted = link_distrust(current.get(), info))
            return make_error(walk_refusal(shown, distrust_reason(*distrusted)));
        if (++hops > kMaxLinkHops) return failed(ELOOP);
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(entry.get(), "", target, sizeof target);
        if (length < 0) return failed(errno);
        if (static_cast<std::size_t>(length) >= sizeof target) return failed(ENAMETOOLONG);
        const fs::path leads_to(std::string(target, static_cast<std::size_t>(length)));
        push_walk_names(names, leads_to);
        if (leads_to.is_absolute()) {
            current.reset(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!current) return failed(errno);
            reached = "/";
        }
    }
    return current;
}

Result<HeldName> follow_own_name(int folder, const std::string& name, const fs::path& shown, bool create) {
    const auto failed = [](const fs::path& at, int error) -> Result<HeldName> {
        return make_error("cannot open " + path_text(at) + ": " + os_error_text(error));
    };
    HeldName held{UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), name, shown};
    if (!held.folder) return failed(shown, errno);
    // As many links in a row as the system follows.
    constexpr int kMaxLinkHops = 40;
    for (int hop = 0;; ++hop) {
        if (held.name.find('\0') != std::string::npos) return failed(held.shown, EINVAL);
        UniqueFd entry(::openat(held.folder.get(), held.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!entry || ::fstat(entry.get(), &info) != 0 || !S_ISLNK(info.st_mode)) return held;
        // Only the user's own: a link of root's at a name the user picked is not followed either.
        if (const auto distrusted = link_distrust(held.folder.get(), info, false))
            return make_error(walk_refusal(held.shown, distrust_reason(*distrusted)));
        if (hop >= kMaxLinkHops) return failed(held.shown, ELOOP);
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(entry.get(), "", target, sizeof target);
        if (length < 0) return failed(held.shown, errno);
        if (static_cast<std::size_t>(length) >= sizeof target) return failed(held.shown, ENAMETOOLONG);
        const fs::path leads_to(std::string(target, static_cast<std::size_t>(length)));
        const fs::path shown_next =
            leads_to.is_absolute() ? leads_to : (held.shown.parent_path() / leads_to).lexically_normal();
        if (!leads_to.has_filename() || leads_to.filename() == "." || leads_to.filename() == "..")
            return failed(shown_next, EISDIR);
        auto next = walk_from(held.folder.get(), leads_to.parent_path(), create, held.shown.parent_path());
        if (!next) return make_error(next.error());
        held = HeldName{std::move(next.value()), leads_to.filename().string(), shown_next};
    }
}

Result<HeldName> hold_file_place(const fs::path& file, bool create, int* system_error) {
    if (system_error) *system_error = 0;
    if (!file.has_filename()) {
        if (system_error) *system_error = EISDIR;
        return make_error("cannot open " + path_text(file) + ": " + os_error_text(EISDIR));
    }
    auto folder = hold_folder(file.parent_path(), create, system_error);
    if (!folder) return make_error(folder.error());
    return follow_own_name(folder.value().get(), file.filename().string(), file, create);
}

bool same_folder_name(const fs::path& a, const fs::path& b) {
    const auto plain = [](const fs::path& path) {
        std::error_code ec;
        fs::path full = fs::absolute(path.empty() ? fs::path(".") : path, ec);
        if (ec) full = path;
        full = full.lexically_normal();
        // "/a/b/" is "/a/b"
        return full.has_filename() || !full.has_relative_path() ? full : full.parent_path();
    };
    return plain(a) == plain(b);
}

Result<UniqueFd> hold_folder_below(int base, const fs::path& base_shown, const fs::path& relative, bool create,
                                   int* system_error) {
    if (system_error) *system_error = 0;
    for (const fs::path& part : relative)
        if (part == "..") return make_error(walk_refusal(base_shown / relative, "it climbs out with '..'"));
    return walk_from(base, relative.relative_path(), create, base_shown, system_error);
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
    // Never destroyed: a thread still writing while the program ends may still ask.
    static auto* registry_mutex = new std::mutex;
    static auto* registry = new std::map<std::string, std::unique_ptr<std::mutex>>;
    std::error_code ec;
    fs::path key = fs::weakly_canonical(path, ec);
    if (ec) key = fs::absolute(path, ec).lexically_normal();
    std::lock_guard guard(*registry_mutex);
    auto& slot = (*registry)[key.string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

std::string path_text(const fs::path& path) { return text::to_valid_utf8(path.native()); }

}  // namespace voxloom::files
