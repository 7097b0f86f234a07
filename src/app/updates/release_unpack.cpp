/*
 * Unpacks a gzip-compressed tar release into a folder with libarchive, checking each member before
 * anything is made for it. unpack_release opens the package and passes its descriptor to
 * unpack_open_release, which sets up the reader and runs unpack_entries. That loop checks each
 * member's name, mode, place below earlier links and kind, makes its missing parent folders, then
 * creates the folder, regular file (through write_member) or symlink. One byte budget, starting at
 * max_bytes, is passed by reference into every write_member call, so the cap covers the whole
 * archive rather than each file.
 */
#include "app/updates/release_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "app/updates/path_error.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// A member's path as safe relative components, or an error.
Result<fs::path> safe_member_path(std::string_view name) {
    if (name.empty()) return make_error("an archive member has no name");
    if (name.starts_with('/')) return make_error("an archive member has an absolute path: " + std::string(name));
    fs::path relative;
    // Components come one by one; empty ones (from a trailing slash) and "." are dropped, so
    // "a/./b/" gives "a/b" and "./" gives an empty path, which unpack_entries skips.
    for (const fs::path& part : fs::path(name)) {
        // Any "..", even one that would stay inside such as "a/../b", is refused.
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

// Creates the member's file and copies in the data of the entry whose header the reader returned
// last, charging each block to `budget`; e.g. with 100 left, blocks of 60 and 50 leave 40 and then
// fail.
Status write_member(struct archive* reader, const fs::path& target, mode_t mode, std::uint64_t& budget) {
    // O_EXCL and O_NOFOLLOW make the open fail when the name is already taken, by an earlier
    // member or a link made from one, rather than write through or over it.
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
    if (!fd) return path_error("cannot write", target, errno);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = ::archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        // Compared before subtracting, so the unsigned budget never wraps below zero.
        if (size > budget) return make_error("the archive unpacks to more than its size cap");
        budget -= size;
        // Blocks carry their own offsets (a sparse member leaves gaps), so each is written where
        // it belongs rather than after the last one.
        if (::lseek(fd.get(), offset, SEEK_SET) < 0) return make_error(os_error_text(errno));
        if (Status w = files::write_all(fd.get(), std::string_view(static_cast<const char*>(block), size)); !w)
            return make_error("cannot write " + files::path_text(target) + ": " + w.error());
    }
    // The mode given to open was cut by the umask; this sets the member's own permission bits
    // exactly.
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

}  // namespace

// Keeps the package's permission bits and adds the owner's read, write and search so later members
// can be made inside; e.g. 0555 becomes 0755, while 0750 stays 0750.
mode_t release_folder_mode(mode_t mode) { return (mode & 0777) | 0700; }

Status make_release_folders(const fs::path& into, const fs::path& relative) {
    fs::path folder = into;
    for (const fs::path& part : relative) {
        folder /= part;
        // A new folder starts owner-only and chmod then gives it 0755 whatever the umask; a name
        // that already exists is left with its mode, and an entry for the folder itself sets that.
        if (::mkdir(folder.c_str(), 0700) == 0) {
            if (::chmod(folder.c_str(), 0755) != 0)
                return path_error("cannot create", folder, errno);
        } else if (errno != EEXIST) {
            return path_error("cannot create", folder, errno);
        }
    }
    return Status::success();
}

namespace {

// Returns at the first member that fails a check; each check on a member comes before anything is
// made for it. `budget` is this call's copy and shrinks as write_member spends it.
Status unpack_entries(struct archive* reader, const fs::path& into, std::uint64_t budget) {
    // Relative paths of the symlinks made so far.
    std::set<fs::path> links;
    struct archive_entry* entry = nullptr;
    for (;;) {
        const int r = ::archive_read_next_header(reader, &entry);
        if (r == ARCHIVE_EOF) return Status::success();
        if (r != ARCHIVE_OK) return make_error("the archive is damaged: " + archive_error_text(reader));
        const char* raw_name = ::archive_entry_pathname(entry);
        // A member with no name becomes the empty name, which safe_member_path refuses.
        auto relative = safe_member_path(raw_name ? raw_name : "");
        if (!relative) return make_error(relative.error());
        if (Status safe = check_member_mode(entry, relative.value()); !safe) return safe;
        // "./" gives the mode of a first unpack; the folder unpacked into keeps its own.
        if (relative.value().empty()) continue;
        // Every proper prefix is checked against the links; e.g. after link "lib", member
        // "lib/x.so" is refused at prefix "lib". A member at a link's own name fails later, when
        // its name is found taken.
        for (fs::path prefix; const fs::path& part : relative.value()) {
            prefix /= part;
            if (prefix != relative.value() && links.contains(prefix))
                return make_error("an archive member lies below a link: " + files::path_text(relative.value()));
        }
        const mode_t mode = ::archive_entry_mode(entry);
        if (::archive_entry_hardlink(entry)) return make_error("an archive member is a hard link: " + files::path_text(relative.value()));
        const fs::path target = into / relative.value();
        std::error_code ec;
        // Parents are made before the member, so a member listed before its folder still has a
        // place to go.
        if (Status made = make_release_folders(into, relative.value().parent_path()); !made) return made;
        switch (::archive_entry_filetype(entry)) {
            case AE_IFDIR:
                // EEXIST is accepted for a folder already made as a parent; the next check refuses
                // a file or link standing at that name.
                if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
                    return path_error("cannot create", target, errno);
                if (!fs::is_directory(fs::symlink_status(target, ec)))
                    return make_error("an archive folder clashes with another member: " + files::path_text(relative.value()));
                if (::chmod(target.c_str(), release_folder_mode(mode)) != 0)
                    return path_error("cannot set the mode of", target, errno);
                break;
            case AE_IFREG:
                if (Status written = write_member(reader, target, mode, budget); !written) return written;
                break;
            case AE_IFLNK: {
                const char* link_target = ::archive_entry_symlink(entry);
                // A link with no target is refused like one that leaves the tree.
                if (!link_target || !link_stays_inside(link_target))
                    return make_error("an archive link leaves the tree: " + files::path_text(relative.value()));
                if (::symlink(link_target, target.c_str()) != 0)
                    return path_error("cannot create", target, errno);
                // Recorded only once the link exists, for the prefix check of later members.
                links.insert(relative.value());
                break;
            }
            default:
                return make_error("an archive member is a device, FIFO or socket: " + files::path_text(relative.value()));
        }
    }
}

}  // namespace

Status unpack_open_release(int package, const fs::path& into, std::uint64_t max_bytes) {
    // Owned through ArchiveCloser, so the reader is freed on every return.
    std::unique_ptr<struct archive, ArchiveCloser> reader(::archive_read_new());
    ::archive_read_support_filter_gzip(reader.get());
    ::archive_read_support_format_tar(reader.get());
    // Reads in 64 KiB blocks from the descriptor's current offset.
    if (::archive_read_open_fd(reader.get(), package, 1 << 16) != ARCHIVE_OK)
        return make_error("cannot open the package: " + archive_error_text(reader.get()));
    return unpack_entries(reader.get(), into, max_bytes);
}

Status unpack_release(const fs::path& archive, const fs::path& into, std::uint64_t max_bytes) {
    UniqueFd package(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!package) {
        // errno is saved before building the message can change it.
        const int error = errno;
        return make_error("cannot open the package: " + os_error_text(error));
    }
    return unpack_open_release(package.get(), into, max_bytes);
}

}  // namespace voxloom::app
