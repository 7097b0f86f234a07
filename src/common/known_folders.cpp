#include "common/known_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/env.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"
#include "common/text.h"

namespace voxloom::folders {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> xdg_dir(const char* variable, const char* fallback_below_home) {
    if (auto value = env::get_nonblank(variable); value && fs::path(*value).is_absolute())
        return fs::path(*value);
    auto h = home();
    if (!h) return std::nullopt;
    return *h / fallback_below_home;
}

// Reads XDG_<NAME>_DIR="$HOME/..." from user-dirs.dirs.
std::optional<fs::path> user_dirs_entry(const std::string& key) {
    auto config = roaming_data();
    auto h = home();
    if (!config || !h) return std::nullopt;
    std::ifstream in(*config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view view = text::trim(line);
        if (view.empty() || view.front() == '#') continue;
        const auto eq = view.find('=');
        if (eq == std::string_view::npos || view.substr(0, eq) != key) continue;
        std::string_view value = view.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string expanded(value);
        if (expanded.rfind("$HOME", 0) == 0) expanded = h->string() + expanded.substr(5);
        if (expanded.empty() || expanded[0] != '/') return std::nullopt;
        while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
        const fs::path dir = fs::path(expanded).lexically_normal();
        // An entry that points at $HOME itself means the folder is not configured.
        if (dir == h->lexically_normal()) return std::nullopt;
        return dir;
    }
    return std::nullopt;
}

constexpr std::string_view kPrivateTempPrefix = "voxloom-";

enum class FolderState { usable, not_ours, failed };
struct FolderCheck {
    FolderState state;
    std::string error;  // unless usable
};

// Whether `dir` is a folder of `uid`'s, not a link; made private to it when it is.
FolderCheck check_private(const fs::path& dir, uid_t uid) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        const int error = errno;
        return {FolderState::failed, "cannot inspect " + dir.string() + ": " + os_error_text(error)};
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid)
        return {FolderState::not_ours, "refusing temporary folder " + dir.string() + ": not a folder owned by this user"};
    if ((st.st_mode & 0077) != 0) {
        // Through the folder itself, opened without following a link, and only when it is
        // still the one looked at.
        const UniqueFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {};
        if (!folder || ::fstat(folder.get(), &opened) != 0) {
            const int error = errno;
            return {FolderState::failed, "cannot make " + dir.string() + " private: " + os_error_text(error)};
        }
        if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
            return {FolderState::failed, "cannot make " + dir.string() + " private: it was replaced meanwhile"};
        if (::fchmod(folder.get(), 0700) != 0) {
            const int error = errno;
            return {FolderState::failed, "cannot make " + dir.string() + " private: " + os_error_text(error)};
        }
    }
    return {FolderState::usable, {}};
}

// The folder of `uid`'s own in `base`, "voxloom-<uid>.XXXXXX", for when another user holds
// the name "voxloom-<uid>": the first by name that an earlier program of this user made, so
// that the user's programs share it as they share the usual one, else a new one. Another
// user cannot make a folder this user owns, so a folder found there is this user's.
Result<fs::path> folder_beside(const fs::path& base, uid_t uid) {
    const std::string prefix = std::string(kPrivateTempPrefix) + std::to_string(uid) + ".";
    std::optional<fs::path> earlier;
    std::error_code ec;
    for (auto it = fs::directory_iterator(base, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        if (earlier && name >= earlier->filename().string()) continue;
        if (check_private(it->path(), uid).state == FolderState::usable) earlier = it->path();
    }
    if (earlier) return *earlier;
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        const int error = errno;
        return make_error("cannot create a temporary folder in " + base.string() + ": " + os_error_text(error));
    }
    return fs::path(pattern);
}

}  // namespace

std::optional<fs::path> home() {
    if (auto value = env::get_nonblank("HOME")) return fs::path(*value);
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir)
        return fs::path(pw->pw_dir);
    return std::nullopt;
}

std::optional<fs::path> roaming_data() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }

std::optional<fs::path> local_data() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> user_dir(UserDir which) {
    const char* key = nullptr;
    const char* fallback = nullptr;
    switch (which) {
        case UserDir::Downloads: key = "XDG_DOWNLOAD_DIR"; fallback = "Downloads"; break;
        case UserDir::Desktop: key = "XDG_DESKTOP_DIR"; fallback = "Desktop"; break;
        case UserDir::Documents: key = "XDG_DOCUMENTS_DIR"; fallback = "Documents"; break;
    }
    if (auto entry = user_dirs_entry(key)) return entry;
    auto h = home();
    if (!h) return std::nullopt;
    return *h / fallback;
}

Result<fs::path> private_temp() {
    fs::path base = "/tmp";
    if (auto value = env::get_nonblank("TMPDIR"); value && fs::path(*value).is_absolute())
        base = *value;
    const uid_t uid = getuid();
    // The base, and the folder taken in it; never destroyed, as a thread still working while
    // the program ends may still ask.
    static auto& taken_mutex = *new std::mutex;
    static auto& taken = *new std::optional<std::pair<fs::path, fs::path>>;
    std::lock_guard lock(taken_mutex);
    // Whatever folder this process took before in this base, while it is still private.
    if (taken && taken->first == base && check_private(taken->second, uid).state == FolderState::usable)
        return taken->second;
    const fs::path dir = base / (std::string(kPrivateTempPrefix) + std::to_string(uid));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return make_error("cannot create " + dir.string() + ": " + os_error_text(error));
    }
    FolderCheck checked = check_private(dir, uid);
    fs::path chosen = dir;
    if (checked.state == FolderState::not_ours) {
        // Someone else holds the name: it stays unused, and the work goes to a folder of
        // this user's own beside it.
        auto beside = folder_beside(base, uid);
        if (!beside) return make_error(checked.error + "; " + beside.error());
        chosen = std::move(beside).value();
        checked = check_private(chosen, uid);
    }
    if (checked.state != FolderState::usable) return make_error(checked.error);
    taken.emplace(base, chosen);
    return chosen;
}

}  // namespace voxloom::folders
