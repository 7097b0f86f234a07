#include "app/intake/input_expansion.h"

#include "app/intake/untaken_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <map>
#include <set>
#include <utility>
#include <variant>

#include "app/intake/input_kinds.h"
#include "common/file_extension.h"
#include "common/link_trust.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

bool has_supported_extension(const fs::path& path) {
    // The extension is a view into the caller's path, read while that path lives. (A view
    // into `path.filename()` would point into a temporary gone before the view is read.)
    const auto extension = file_extension(path.native());
    return extension && is_supported_input_extension(text::ascii_lower(*extension));
}

bool bytes_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Component by component; a component that begins the other sorts first, so "x/a/1.mp3"
// comes before "x/a b.mp3" although " " sorts before "/" in plain text.
bool component_less(const fs::path& a, const fs::path& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        if (ia->native() == ib->native()) continue;
        return bytes_less(ia->native(), ib->native());
    }
    return ia == a.end() && ib != b.end();
}

// Whether the system takes `path` whole: a longer one (PATH_MAX with its closing NUL) is
// refused by every call that takes a path, so such a file could be listed but never opened
// by its name.
bool system_takes(const fs::path& path) { return path.native().size() < PATH_MAX; }

// Whether a failed look at a path means only that nothing is there: gone meanwhile, or a
// link that leads nowhere (or round in a loop).
bool is_missing(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

UnreadPlace unread_for_error(const fs::path& path, int error) {
    return {path, os_error_text(error), {"system", error}};
}

UnreadCause unread_cause_of_link(const files::DistrustedLink& link) {
    using Why = files::DistrustedLink::Why;
    switch (link.why) {
    case Why::other_user: return {"link_other_user", static_cast<long long>(link.owner)};
    case Why::shared_folder: return {"link_shared_folder", 0};
    case Why::other_names: break;
    }
    return {"link_other_names", static_cast<long long>(link.names)};
}

// The names in the folder open as `dir` ("." and ".." left out), in byte order; or the
// errno that stopped the listing (the names read before it are of no use then).
std::variant<std::vector<std::string>, int> folder_names(int dir) {
    auto names = files::entry_names(dir);
    if (auto* listed = std::get_if<std::vector<std::string>>(&names)) std::sort(listed->begin(), listed->end(), bytes_less);
    return names;
}

// Each folder is opened from its parent's descriptor, never by its whole path: a folder whose
// path is longer than the system takes is walked all the same, so that the files below it
// are named to the user rather than lost without a word.
class FolderWalk {
public:
    MediaFiles collect(const fs::path& folder, int depth) {
        MediaFiles found;
        walk(AT_FDCWD, folder.c_str(), folder, depth, nullptr, found);  // the user's folder: links followed
        return found;
    }

private:
    struct FolderId {
        dev_t device;
        ino_t inode;
        auto operator<=>(const FolderId&) const = default;
    };

    // `link`: the link the walk checked at `name` (an lstat of it), to be followed; nothing
    // where the walk found a folder there (entered without following a link, so that a link
    // put at its name after the look is never followed unchecked), or for the top folder.
    void walk(int parent, const char* name, const fs::path& folder, int depth, const struct stat* link,
              MediaFiles& found) {
        if (depth > kMaxInputFolderDepth) return;
        const bool top = parent == AT_FDCWD;
        const voxloom::UniqueFd dir(
            ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top || link ? 0 : O_NOFOLLOW)));
        struct stat info {};
        if (!dir || ::fstat(dir.get(), &info) != 0) {
            const int error = errno;
            if (!is_missing(error)) found.unread.push_back(unread_for_error(folder, error));
            return;
        }
        if (link) {
            // The link followed must be the one checked. A link that may be followed stands
            // where no other user may change it, so this holds unless the user changed it.
            struct stat now {};
            if (::fstatat(parent, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(now.st_mode) ||
                now.st_dev != link->st_dev || now.st_ino != link->st_ino) {
                found.unread.push_back({folder, "it was replaced while its folder was walked", {"replaced"}});
                return;
            }
        }
        // A folder already walked (through a link loop or a second link) adds nothing new,
        // unless it is met again nearer the top: it is walked again for the levels the first
        // walk did not reach, and each file it gave then is not taken twice.
        const FolderId id{info.st_dev, info.st_ino};
        const auto [seen, first_time] = shallowest_.try_emplace(id, depth);
        if (!first_time) {
            if (seen->second <= depth) return;
            seen->second = depth;
        }

        // In byte order, whatever order the file system lists them in: which name a file
        // reached by two roads comes back under is then the same on every machine.
        auto listed = folder_names(dir.get());
        if (const int* error = std::get_if<int>(&listed)) {
            found.unread.push_back(unread_for_error(folder, *error));
            return;
        }
        bool told = false;  // entries that cannot be looked at name their folder once
        for (const std::string& entry_name : std::get<std::vector<std::string>>(listed)) {
            // A link the walk may not follow is named to the user, never followed.
            struct stat looked {};
            const bool is_link = ::fstatat(dir.get(), entry_name.c_str(), &looked, AT_SYMLINK_NOFOLLOW) == 0 &&
                                 S_ISLNK(looked.st_mode);
            if (is_link) {
                if (const auto distrusted = files::link_distrust(dir.get(), looked)) {
                    found.unread.push_back(
                        {folder / entry_name, files::distrust_reason(*distrusted), unread_cause_of_link(*distrusted)});
                    continue;
                }
            }
            struct stat entry {};
            if (::fstatat(dir.get(), entry_name.c_str(), &entry, 0) != 0) {  // follows links
                const int error = errno;
                if (!is_missing(error) && !told) found.unread.push_back(unread_for_error(folder, error));
                told = told || !is_missing(error);
                continue;
            }
            const fs::path entry_path = folder / entry_name;
            if (S_ISDIR(entry.st_mode)) {
                walk(dir.get(), entry_name.c_str(), entry_path, depth + 1, is_link ? &looked : nullptr, found);
            } else if (S_ISREG(entry.st_mode) && has_supported_extension(entry_path) &&
                       taken_.insert({id, entry_name}).second) {
                (system_takes(entry_path) ? found.files : found.too_long).push_back(entry_path);
                found.listed.emplace(entry_path, ListedInput{folder, info.st_dev, info.st_ino, entry_name,
                                                             entry.st_dev, entry.st_ino});
            }
        }
    }

    std::map<FolderId, int> shallowest_;                  // folder -> the least depth it was walked at
    std::set<std::pair<FolderId, std::string>> taken_;  // files taken, by their folder and name
};

}  // namespace

bool is_supported_input_extension(std::string_view lowered_extension) {
    return std::ranges::find(kMediaExtensions, lowered_extension) != kMediaExtensions.end() ||
           std::ranges::find(kRecognitionImageExtensions, lowered_extension) != kRecognitionImageExtensions.end() ||
           lowered_extension == kRecognitionDocumentExtension;
}

MediaFiles collect_media_files(const fs::path& folder, int depth) { return FolderWalk().collect(folder, depth); }

ExpandedInputs expand_inputs(const std::vector<std::string>& paths) {
    ExpandedInputs result;
    std::set<std::string> seen;
    // Whether the page takes `path` (a path named once, that the page can hold).
    auto add = [&](const fs::path& path) {
        const std::string& bytes = path.native();
        if (!seen.insert(bytes).second) return false;
        if (!page_can_hold(bytes)) {
            result.not_taken.push_back(text::with_invalid_bytes_shown(bytes));
            return false;
        }
        result.taken.push_back(bytes);
        return true;
    };
    auto add_too_long = [&](const fs::path& path) {
        if (seen.insert(path.native()).second) result.too_long.push_back(text::with_invalid_bytes_shown(path.native()));
    };
    std::set<std::string> told_unread;
    auto add_unread = [&](const UnreadPlace& place) {
        if (!told_unread.insert(place.path.native()).second) return;
        result.unread.push_back(text::with_invalid_bytes_shown(place.path.native()));
        result.unread_errors.push_back(place.error);
        result.unread_causes.push_back(place.cause);
    };
    for (const std::string& entry : paths) {
        const fs::path path(entry);
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);  // follows links
        if (ec == std::errc::filename_too_long) {
            add_too_long(path);  // given, but no program could open it by this name
            continue;
        }
        if (ec) {
            if (!is_missing(ec.value())) add_unread(unread_for_error(path, ec.value()));
            continue;
        }
        if (fs::is_directory(status)) {
            MediaFiles found = collect_media_files(path);
            std::stable_sort(found.files.begin(), found.files.end(), component_less);
            std::stable_sort(found.too_long.begin(), found.too_long.end(), component_less);
            for (const fs::path& file : found.files)
                if (add(file)) remember_listed_input(file.native(), found.listed.at(file));
            for (const fs::path& file : found.too_long) add_too_long(file);
            for (const UnreadPlace& place : found.unread) add_unread(place);
        } else if (fs::is_regular_file(status) && has_supported_extension(path)) {
            if (add(path)) forget_listed_input(path.native());  // the user's own choice: read as named
        }
    }
    return result;
}

}  // namespace voxloom::app
