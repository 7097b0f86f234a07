#include "voxl/grab/grab_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/files.h"
#include "common/os_error.h"
#include "common/own_entries.h"

namespace voxl {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderLockName = ".voxl-grab.lock";

std::string held_elsewhere(const fs::path& file) {
    return "another voxl grab is already working on " + file.parent_path().string() + " (lock file " + file.string() + ")";
}

std::string cannot_lock(const fs::path& file, int error) {
    return "cannot lock " + file.string() + ": " + voxloom::os_error_text(error);
}
}  // namespace

namespace {

// The manifest at the held name: whatever is there must be a regular file of ours.
voxloom::Result<ManifestPlace> checked_place(voxloom::Result<voxloom::files::HeldName> held) {
    if (!held) return voxloom::make_error(held.error());
    ManifestPlace place{held.value().shown, std::move(held.value().folder), held.value().name};
    struct stat info {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        if (auto refused = voxloom::files::entry_refusal(info, voxloom::files::EntryKind::File, place.file))
            return voxloom::make_error(*refused);
    return place;
}

}  // namespace

voxloom::Result<ManifestPlace> place_manifest(const fs::path& manifest) {
    return checked_place(voxloom::files::hold_file_place(manifest, true));
}

voxloom::Result<ManifestPlace> place_run_manifest(const fs::path& manifest, int output, const fs::path& output_shown) {
    if (!manifest.has_filename() || !voxloom::files::same_folder_name(manifest.parent_path(), output_shown))
        return place_manifest(manifest);
    return checked_place(voxloom::files::follow_own_name(output, manifest.filename().string(), manifest, true));
}

GrabLock::~GrabLock() = default;  // closing a descriptor releases its lock

GrabLock::GrabLock(GrabLock&& other) noexcept
    : fds_(std::move(other.fds_)), newest_manifest_(std::move(other.newest_manifest_)) {
    other.fds_.clear();
}

voxloom::Status GrabLock::hold(voxloom::UniqueFd fd, const fs::path& shown) {
    const int raw = fd.get();
    fds_.push_back(std::move(fd));
    if (::flock(raw, LOCK_EX | LOCK_NB) == 0) return {};
    const int err = errno;
    if (err == EWOULDBLOCK) return voxloom::make_error(held_elsewhere(shown));
    return voxloom::make_error(cannot_lock(shown, err));
}

voxloom::Status GrabLock::lock_file(int folder, const std::string& name, const fs::path& shown) {
    auto file = voxloom::files::open_own_file(folder, name, shown, true);
    if (!file) return voxloom::make_error(file.error());
    return hold(std::move(file).value(), shown);
}

voxloom::Status GrabLock::hold_manifest(const ManifestPlace& manifest) {
    bool missing = false;
    auto file = voxloom::files::open_own_file(manifest.folder.get(), manifest.name, manifest.file, false, 0644, &missing);
    if (!file) {
        if (missing) return {};  // the first run: nothing else can name it yet
        return voxloom::make_error(file.error());
    }
    // A second name of another file of the user's (which anyone may give it where hard
    // links are not protected) is no manifest: its lines would be republished as records.
    struct stat info {};
    if (::fstat(file.value().get(), &info) != 0)
        return voxloom::make_error("cannot read " + manifest.file.string() + ": " + voxloom::os_error_text(errno));
    if (auto refused = voxloom::files::other_names_refusal(info, manifest.file)) return voxloom::make_error(*refused);
    return hold(std::move(file).value(), manifest.file);
}

void GrabLock::hold_descriptor(int fd) {
    voxloom::UniqueFd own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!own) return;  // the path lock still stands
    (void)::flock(own.get(), LOCK_EX | LOCK_NB);  // a file just made: nobody else holds it
    // The rename that follows deletes the manifest this one replaces, so its lock has
    // nothing left to guard: the run holds the first manifest (hold_manifest) and the
    // newest, not one descriptor per save, which a channel of a thousand items would run
    // out of.
    newest_manifest_ = std::move(own);
}

voxloom::Result<GrabLock> lock_grab(int output_folder, const fs::path& output_shown, const ManifestPlace& manifest) {
    GrabLock lock;
    if (auto held = lock.lock_file(output_folder, kFolderLockName, output_shown / kFolderLockName); !held)
        return voxloom::make_error(held.error());
    const std::string lock_name = manifest.name + ".lock";
    if (auto held = lock.lock_file(manifest.folder.get(), lock_name, manifest.file.parent_path() / lock_name); !held)
        return voxloom::make_error(held.error());
    if (auto held = lock.hold_manifest(manifest); !held) return voxloom::make_error(held.error());
    return lock;
}

}  // namespace voxl
