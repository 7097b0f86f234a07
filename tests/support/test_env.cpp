/*
 * Backs the test helpers: temporary folders that remove themselves even when left read-only or
 * deeper than the path limit, an environment guard that keeps each variable's first value, a fake
 * home pointing HOME, the XDG folders and TMPDIR into a TempDir, and file helpers, one of which
 * builds folders through descriptors.
 */
#include "support/test_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "common/process/unique_fd.h"

namespace voxloom::testkit {

namespace {

// Removes `name` in the folder open as `parent`, with all it holds, reaching each entry from
// its folder's descriptor (links are removed, never followed): a tree deeper than the
// system's path limit goes too.
void remove_below(int parent, const char* name) {
    // O_NOFOLLOW makes a link fail to open here, so it is unlinked like a file rather than
    // entered.
    const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        (void)::unlinkat(parent, name, 0);
        return;
    }
    (void)::fchmod(dir, S_IRWXU);  // a test may have made it read-only
    // fdopendir takes over `dir`, so the closedir below closes it.
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    // The listing is read to its end before anything in it is removed.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    for (const std::string& entry : names) remove_below(::dirfd(listing), entry.c_str());
    ::closedir(listing);
    (void)::unlinkat(parent, name, AT_REMOVEDIR);
}

fs::path base_for(Reach reach) {
    const fs::path own = fs::temp_directory_path();
    if (reach == Reach::owner) return own;
    // TMPDIR's folder is tried first; /tmp and /var/tmp only when some folder on its path keeps
    // other users out.
    for (const fs::path& base : {own, fs::path("/tmp"), fs::path("/var/tmp")})
        if (every_user_passes(base)) return base;
    throw std::runtime_error("no temporary folder that every user can reach");
}

}  // namespace

bool every_user_passes(const fs::path& folder) {
    std::error_code ec;
    const fs::path real = fs::canonical(folder, ec);
    if (ec) return false;
    for (fs::path step = real;; step = step.parent_path()) {
        struct stat info {};
        // Every folder from the resolved path up to the root needs search permission for others; a
        // missing entry or a non-folder fails too.
        if (::stat(step.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0) return false;
        if (step == step.root_path()) return true;
    }
}

TempDir::TempDir(Reach reach) {
    std::string pattern = (base_for(reach) / "voxloom-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp makes the folder 0700; a folder for everyone is opened to 0755.
    if (reach == Reach::everyone && ::chmod(path_.c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may have made parts read-only; give write access back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
    if (ec) remove_below(AT_FDCWD, path_.c_str());  // a tree past the path limit stops remove_all
}

EnvGuard::~EnvGuard() {
    for (const auto& [name, value] : saved_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

void EnvGuard::remember(const std::string& name) {
    // Only the first value is kept, so repeated set or unset calls still restore the value from
    // before the guard.
    if (saved_.count(name)) return;
    const char* old = std::getenv(name.c_str());
    // nullopt records that the variable was absent, so the destructor unsets it rather than
    // setting it empty.
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void EnvGuard::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

FakeHome::FakeHome() {
    // Only tmp is made here; config, data and models are left for tests to create.
    fs::create_directories(tmp());
    env_.set("HOME", home().string());
    env_.set("XDG_CONFIG_HOME", config().string());
    env_.set("XDG_DATA_HOME", data().string());
    env_.set("TMPDIR", tmp().string());
    // Unsetting first keeps values from the outer environment from moving folders; the models root
    // is set again just after.
    for (const char* name : {"VOXLOOM_CONFIG_DIR", "VOXLOOM_MODELS_ROOT", "VOXLOOM_ENGINE_DIR",
                             "VOXLOOM_FFMPEG", "VOXLOOM_COOKIES_FROM_BROWSER", "VOXLOOM_CLOUD_KEY",
                             "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_BASE"})
        env_.unset(name);
    env_.set("VOXLOOM_MODELS_ROOT", models().string());
}

void write_file(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string read_file(const fs::path& path) {
    // A missing file leaves the stream failed, and the result is empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

fs::path write_file_below(const fs::path& start, const std::vector<std::string>& folders, const std::string& name,
                          const std::string& content) {
    // Each step opens the next folder from the previous descriptor, so no name handed to the
    // kernel is longer than one folder.
    UniqueFd at(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fs::path path = start;
    for (const std::string& folder : folders) {
        // EEXIST is accepted, so folders already there are reused.
        if (::mkdirat(at.get(), folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot make the folder " + folder);
        at = UniqueFd(::openat(at.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        path /= folder;
    }
    const UniqueFd file(::openat(at.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file || ::write(file.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        throw std::runtime_error("cannot write the file " + name);
    return path / name;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, and a final newline adds no empty line: "a\nb\n" gives a and b.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace voxloom::testkit
