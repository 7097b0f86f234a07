#include "app/updates/release_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "app/updates/tree_ownership.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/running_programs.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// What an update never replaces: the downloaded models and the Python runtime.
constexpr const char* kKeptEntries[] = {"engine/models", "engine/python_embedded"};
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

bool exists_no_follow(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A member's path as safe relative components, or an error.
Result<fs::path> safe_member_path(std::string_view name) {
    if (name.empty()) return make_error("an archive member has no name");
    if (name.starts_with('/')) return make_error("an archive member has an absolute path: " + std::string(name));
    fs::path relative;
    for (const fs::path& part : fs::path(name)) {
        if (part == "..") return make_error("an archive member climbs out with '..': " + std::string(name));
        if (part.empty() || part == ".") continue;
        relative /= part;
    }
    return relative;
}

// Whether a link's `target` stays inside the tree. Only plain downward targets are taken: a
// ".." could climb out through another link of the archive (one made before or after this
// one), so it is refused wherever it stands.
bool link_stays_inside(std::string_view target) {
    if (target.empty() || target.starts_with('/')) return false;
    for (const fs::path& part : fs::path(target))
        if (part == "..") return false;
    return true;
}

// libarchive's text for the last failure; it may have none.
std::string archive_error_text(struct archive* reader) {
    const char* text = ::archive_error_string(reader);
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

struct ArchiveCloser {
    void operator()(struct archive* a) const { ::archive_read_free(a); }
};

Status write_member(struct archive* reader, const fs::path& target, mode_t mode, std::uint64_t& budget) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (!fd) return make_error("cannot write " + files::path_text(target) + ": " + os_error_text(errno));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = ::archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        if (size > budget) return make_error("the archive unpacks to more than its size cap");
        budget -= size;
        if (::lseek(fd.get(), offset, SEEK_SET) < 0) return make_error(os_error_text(errno));
        if (Status w = files::write_all(fd.get(), std::string_view(static_cast<const char*>(block), size)); !w)
            return make_error("cannot write " + files::path_text(target) + ": " + w.error());
    }
    if (::fchmod(fd.get(), mode & 0777) != 0) return make_error(os_error_text(errno));
    return Status::success();
}

// Refuses a member whose mode would hand the tree to others: a setuid or setgid bit, or
// write for its group or for every user (another user could then replace a program; a
// release gives only its owner write). A link's own mode means nothing and is not looked at.
Status check_member_mode(struct archive_entry* entry, const fs::path& relative) {
    if (::archive_entry_filetype(entry) == AE_IFLNK) return Status::success();
    const mode_t mode = ::archive_entry_mode(entry);
    const std::string name = relative.empty() ? std::string("./") : files::path_text(relative);
    if (mode & (S_ISUID | S_ISGID)) return make_error("an archive member carries a setuid or setgid bit: " + name);
    if (mode & (S_IWGRP | S_IWOTH)) return make_error("an archive member is writable by its group or by every user: " + name);
    return Status::success();
}

// A folder's mode as the package gives it, whatever the umask of whoever installs; its
// owner may always write in it while the tree is made.
mode_t folder_mode(mode_t mode) { return (mode & 0777) | 0700; }

// Makes the folders of `relative` below `into` that are missing, with the mode of a
// release's folders (a package that lists a folder later gives it its own).
Status make_folders(const fs::path& into, const fs::path& relative) {
    fs::path folder = into;
    for (const fs::path& part : relative) {
        folder /= part;
        if (::mkdir(folder.c_str(), 0700) == 0) {
            if (::chmod(folder.c_str(), 0755) != 0)
                return make_error("cannot create " + files::path_text(folder) + ": " + os_error_text(errno));
        } else if (errno != EEXIST) {
            return make_error("cannot create " + files::path_text(folder) + ": " + os_error_text(errno));
        }
    }
    return Status::success();
}

Status unpack_entries(struct archive* reader, const fs::path& into, std::uint64_t budget) {
    std::set<fs::path> links;
    struct archive_entry* entry = nullptr;
    for (;;) {
        const int r = ::archive_read_next_header(reader, &entry);
        if (r == ARCHIVE_EOF) return Status::success();
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        const char* raw_name = ::archive_entry_pathname(entry);
        auto relative = safe_member_path(raw_name ? raw_name : "");
        if (!relative) return make_error(relative.error());
        if (Status safe = check_member_mode(entry, relative.value()); !safe) return safe;
        // "./" gives the mode of a first unpack; the folder unpacked into keeps its own.
        if (relative.value().empty()) continue;
        for (fs::path prefix; const fs::path& part : relative.value()) {
            prefix /= part;
            if (prefix != relative.value() && links.contains(prefix))
                return make_error("an archive member lies below a link: " + files::path_text(relative.value()));
        }
        const mode_t mode = ::archive_entry_mode(entry);
        if (::archive_entry_hardlink(entry)) return make_error("an archive member is a hard link: " + files::path_text(relative.value()));
        const fs::path target = into / relative.value();
        std::error_code ec;
        if (Status made = make_folders(into, relative.value().parent_path()); !made) return made;
        switch (::archive_entry_filetype(entry)) {
            case AE_IFDIR:
                if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
                    return make_error("cannot create " + files::path_text(target) + ": " + os_error_text(errno));
                if (!fs::is_directory(fs::symlink_status(target, ec)))
                    return make_error("an archive folder clashes with another member: " + files::path_text(relative.value()));
                if (::chmod(target.c_str(), folder_mode(mode)) != 0)
                    return make_error("cannot set the mode of " + files::path_text(target) + ": " + os_error_text(errno));
                break;
            case AE_IFREG:
                if (Status written = write_member(reader, target, mode, budget); !written) return written;
                break;
            case AE_IFLNK: {
                const char* link_target = ::archive_entry_symlink(entry);
                if (!link_target || !link_stays_inside(link_target))
                    return make_error("an archive link leaves the tree: " + files::path_text(relative.value()));
                if (::symlink(link_target, target.c_str()) != 0)
                    return make_error("cannot create " + files::path_text(target) + ": " + os_error_text(errno));
                links.insert(relative.value());
                break;
            }
            default:
                return make_error("an archive member is a device, FIFO or socket: " + files::path_text(relative.value()));
        }
    }
}

int exchange(const fs::path& a, const fs::path& b) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

int rename_no_replace(const fs::path& from, const fs::path& to) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

std::mutex& install_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Gives `to` the same entries as the folder `from`, without touching `from`: files
// hard-linked (copied where a link is refused), links made again, folders made anew, and
// each path keeps its owner (where this process may give paths away), group, mode and ACLs.
// The folders take theirs once filled, deepest first, so that a folder its owner may not
// write still takes what it holds.
Status link_copy(const fs::path& from, const fs::path& to, const fs::path& tree) {
    if (Status made = make_folders(tree, to.parent_path().lexically_relative(tree)); !made) return made;
    std::vector<std::pair<fs::path, fs::path>> folders;  // (made, like)
    std::error_code ec;
    auto make_folder = [&](const fs::path& made, const fs::path& like) {
        if (::mkdir(made.c_str(), 0700) != 0) ec = std::error_code(errno, std::generic_category());
        else folders.emplace_back(made, like);
    };
    // A copy this process may not give its original's group stays its own, as any copy
    // the user makes would.
    auto keep_owner = [&](const fs::path& made, const fs::path& like) -> Status {
        struct stat info {};
        if (::lstat(like.c_str(), &info) != 0) return make_error(files::path_text(like) + ": " + os_error_text(errno));
        if (!may_take_group(info.st_gid)) return Status::success();
        return give_path(made, TreeOwner{info.st_uid, info.st_gid});
    };
    make_folder(to, from);
    if (ec) return make_error("cannot create " + files::path_text(to) + ": " + os_error_text(ec));
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / it->path().lexically_relative(from);
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_symlink(status)) {
            fs::create_symlink(fs::read_symlink(it->path(), ec), target, ec);
            if (!ec)
                if (Status kept = keep_owner(target, it->path()); !kept) return kept;
        } else if (fs::is_directory(status)) {
            make_folder(target, it->path());
        } else if (fs::is_regular_file(status) && ::link(it->path().c_str(), target.c_str()) != 0) {
            fs::copy_file(it->path(), target, ec);
            if (!ec)
                if (Status kept = keep_owner(target, it->path()); !kept) return kept;
        }
        if (ec) break;
    }
    if (ec) return make_error(os_error_text(ec));
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        struct stat info {};
        if (::stat(folder->second.c_str(), &info) != 0)
            return make_error(files::path_text(folder->second) + ": " + os_error_text(errno));
        if (Status given = give_folder(folder->first, TreeOwner{info.st_uid, info.st_gid},
                                       folder_mode(info.st_mode) | (info.st_mode & 07000), folder->second);
            !given)
            return given;
    }
    return Status::success();
}

// The kept entries of `from` given to `to` (anything a package put there is replaced).
// `from` keeps its own: a tree that stops half-way still has them.
Status share_kept(const fs::path& from, const fs::path& to, const InstallStepHook& step) {
    for (const char* kept : kKeptEntries) {
        const fs::path source = from / kept;
        if (!exists_no_follow(source)) continue;
        if (step) step(std::string("keep ") + kept);
        std::error_code ec;
        fs::remove_all(to / kept, ec);
        Status shared = fs::is_directory(fs::symlink_status(source, ec)) ? link_copy(source, to / kept, to)
                                                                        : make_error("not a folder");
        if (!shared) return make_error("cannot keep " + std::string(kept) + ": " + shared.error());
    }
    return Status::success();
}

fs::path sibling(const fs::path& tree, const std::string& suffix) {
    return tree.parent_path() / ("." + tree.filename().string() + suffix);
}

// The process id in "{prefix}{pid}{suffix}", when `name` has that form.
std::optional<pid_t> scratch_owner(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const long pid = std::stol(std::string(digits));
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

}  // namespace

std::optional<std::string> why_not_installable(const fs::path& tree, const fs::path& dpkg_info) {
    std::error_code ec;
    if (fs::exists(tree / "CMakeCache.txt", ec))
        return "the program runs from a build tree (" + files::path_text(tree) + "); updates install only into a release tree";
    if (package_manager_lists(tree, dpkg_info))
        return "the program was installed by the system's package manager (" + files::path_text(tree) +
               "); update it with the package manager";
    if (!fs::is_regular_file(tree / "VERSION", ec))
        return "no VERSION file in " + files::path_text(tree) + ": not a release tree, nothing to update in place";
    if (const auto folder = unwritable_folder(tree))
        return "cannot write " + files::path_text(*folder) + ": " + os_error_text(errno);
    if (const auto group = foreign_tree_group(tree))
        return "the program's folder " + files::path_text(tree) + " belongs to the group " + group_name(*group) +
               ", which this user is not in, and the new tree must belong to it too: an administrator adds this "
               "user to the group " + group_name(*group) + " or installs the update";
    return std::nullopt;
}

std::optional<gid_t> foreign_tree_group(const fs::path& tree) {
    struct stat info {};
    if (::stat(tree.c_str(), &info) != 0 || may_take_group(info.st_gid)) return std::nullopt;
    return info.st_gid;
}

std::optional<fs::path> unwritable_folder(const fs::path& tree) {
    for (const fs::path& folder : {tree, tree.parent_path()})
        if (::access(folder.c_str(), W_OK) != 0) return folder;
    return std::nullopt;
}

Status unpack_release(const fs::path& archive, const fs::path& into, std::uint64_t max_bytes) {
    std::unique_ptr<struct archive, ArchiveCloser> reader(::archive_read_new());
    ::archive_read_support_filter_gzip(reader.get());
    ::archive_read_support_format_tar(reader.get());
    if (::archive_read_open_filename(reader.get(), archive.c_str(), 1 << 16) != ARCHIVE_OK)
        return make_error("cannot open the package: " + archive_error_text(reader.get()));
    return unpack_entries(reader.get(), into, max_bytes);
}

fs::path previous_tree_path(const fs::path& tree) { return sibling(tree, ".previous"); }

fs::path package_download_path(const fs::path& tree) {
    return sibling(tree, ".download-" + std::to_string(::getpid()) + ".tar.gz");
}

bool install_leftovers_beside(const fs::path& tree_in) {
    const fs::path tree = tree_in.lexically_normal().has_filename() ? tree_in.lexically_normal()
                                                                   : tree_in.lexically_normal().parent_path();
    const std::string prefix = "." + tree.filename().string() + ".";
    std::error_code ec;
    for (auto it = fs::directory_iterator(tree.parent_path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) return true;
    return false;
}

void remove_install_leftovers(const fs::path& tree) {
    const std::string base = "." + tree.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tree.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        auto owner = scratch_owner(name, base + ".download-", ".tar.gz");
        if (!owner) owner = scratch_owner(name, base + ".staging-", "");
        if (!owner || *owner == ::getpid() || !files::process_gone(*owner)) continue;
        std::error_code remove_error;
        fs::remove_all(entry.path(), remove_error);
    }
    // A lock file nobody holds was left by an install that ended without its clean-up.
    const fs::path lock_path = sibling(tree, ".update-lock");
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) (void)::unlink(lock_path.c_str());
}

bool programs_run_from(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    const std::string prefix = (ec ? folder : real).string() + "/";
    return folder_held_by_a_program(folder) ||
           any_process_runs([&](const fs::path& exe) { return exe.string().starts_with(prefix); });
}

void remove_previous_tree(const fs::path& tree) {
    // A program started from an old tree finds its own files there until it ends (Linux
    // would let the tree go while it runs, and the program would find nothing).
    const std::string base = previous_tree_path(tree).filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tree.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const bool numbered = name.starts_with(base + "-") && name.size() > base.size() + 1 &&
                              name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos;
        if ((name != base && !numbered) || programs_run_from(entry.path())) continue;
        std::error_code remove_error;
        fs::remove_all(entry.path(), remove_error);
    }
}

namespace {

// Makes room for a new previous tree: the old one goes, or, while a program still runs
// from it, waits under a numbered name.
Status clear_previous_place(const fs::path& tree) {
    remove_previous_tree(tree);
    const fs::path previous = previous_tree_path(tree);
    if (!exists_no_follow(previous)) return Status::success();
    for (int number = 1; number < 1000; ++number) {
        const fs::path aside = previous.string() + "-" + std::to_string(number);
        if (rename_no_replace(previous, aside) == 0) return Status::success();
        if (errno != EEXIST && errno != ENOTEMPTY)
            return make_error("cannot move the old tree " + files::path_text(previous) + " aside: " + os_error_text(errno));
    }
    return make_error("cannot move the old tree " + files::path_text(previous) + " aside: too many old trees in use");
}

}  // namespace

InstallStatus install_release(const fs::path& tree_in, const fs::path& archive, const std::string& version,
                              const InstallStepHook& step) {
    using F = InstallFailure;
    const fs::path tree = tree_in.lexically_normal().has_filename() ? tree_in.lexically_normal()
                                                                   : tree_in.lexically_normal().parent_path();
    if (auto refused = why_not_installable(tree)) return {F::refused, make_error(*refused)};
    std::unique_lock process_lock(install_mutex(), std::try_to_lock);
    if (!process_lock) return {F::busy, make_error("another update is being installed")};
    // One install at a time across processes too. The lock counts only while its file is
    // still the one at the path (a clean-up may have removed a free one meanwhile).
    const fs::path lock_path = sibling(tree, ".update-lock");
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat held {}, named {};
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(lock.get(), &held) != 0 ||
        ::lstat(lock_path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev)
        return {F::busy, make_error("another update is being installed")};
    struct LockRemoval {
        const fs::path& path;
        ~LockRemoval() { (void)::unlink(path.c_str()); }  // while still held
    } lock_removal{lock_path};
    remove_install_leftovers(tree);

    // Every step below leaves a tree that runs, with its models: until the swap the old
    // tree is untouched, the swap is one atomic exchange, and the staged tree shares the
    // kept entries rather than taking them away. What a stopped install leaves beside
    // the tree is removed by the next start.
    const fs::path stage = sibling(tree, ".staging-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(stage, ec);
    if (step) step("unpack");
    if (::mkdir(stage.c_str(), 0700) != 0)
        return {F::files, make_error("cannot create " + files::path_text(stage) + ": " + os_error_text(errno))};
    auto give_up = [&](InstallFailure kind, const std::string& why) {
        fs::remove_all(stage, ec);
        return InstallStatus(kind, make_error(why));
    };
    if (Status unpacked = unpack_release(archive, stage, kMaxUnpackedBytes); !unpacked) return give_up(F::package, unpacked.error());
    const auto staged_version = files::read_all(stage / "VERSION");
    if (!staged_version || std::string(text::trim(*staged_version)) != version)
        return give_up(F::package, "the package's VERSION does not say " + version);
    if (!fs::is_regular_file(fs::symlink_status(stage / "Voxloom", ec)))
        return give_up(F::package, "the package holds no Voxloom program");

    if (Status kept = share_kept(tree, stage, step); !kept) return give_up(F::files, kept.error());
    // The new tree belongs to whom the old one belonged (its owner where this process may
    // give paths away, its group all through) and opens to whom the administrator opened
    // the old one (its mode, setgid bits and ACLs, whatever the umask and whatever the
    // package's "./" says), from the moment it is in place. Until then the staged tree's
    // own folder lets nobody else in.
    struct stat old_tree {};
    if (::stat(tree.c_str(), &old_tree) != 0)
        return give_up(F::files, "cannot read " + files::path_text(tree) + ": " + os_error_text(errno));
    const TreeOwner owner{old_tree.st_uid, old_tree.st_gid};
    const std::set<fs::path> kept(std::begin(kKeptEntries), std::end(kKeptEntries));
    if (Status given = give_tree_below(stage, tree, owner, kept); !given) return give_up(F::files, given.error());
    if (Status given = give_folder(stage, owner, old_tree.st_mode & 07777, tree); !given)
        return give_up(F::files, given.error());
    if (step) step("remove previous");
    if (Status cleared = clear_previous_place(tree); !cleared) return give_up(F::files, cleared.error());
    if (step) step("swap");
    if (exchange(stage, tree) != 0) return give_up(F::files, "cannot swap the new tree in: " + os_error_text(errno));
    // `stage` now holds the old tree; it waits as the previous tree until the restarted
    // program is up.
    if (step) step("set aside");
    if (::rename(stage.c_str(), previous_tree_path(tree).c_str()) != 0) {
        const std::string why = "cannot keep the old tree: " + os_error_text(errno);
        if (exchange(stage, tree) != 0) return {F::files, make_error(why)};  // roll back; the new tree stays in place otherwise
        return give_up(F::files, why);
    }
    return InstallStatus::success();
}

}  // namespace voxloom::app
