#pragma once
// Test helpers: a private temporary folder, a fake HOME with XDG folders inside it, and
// environment variables restored when the guard ends.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace voxloom::testkit {

namespace fs = std::filesystem;

// Who must be able to reach a temporary folder: this user only, or every user (for a
// test that acts as another user too).
enum class Reach { owner, everyone };

// Whether every user can pass through each folder from the root down to `folder` (links
// followed).
bool every_user_passes(const fs::path& folder);

// A fresh folder under the system temporary folder, removed with its content at the end
// (however deep: a tree past the system's path limit too).
// A folder every user reaches has mode 0755 and lies where every user can pass: in the
// temporary folder when its whole path is open to them (TMPDIR may be a private one),
// else in the system's own /tmp or /var/tmp.
class TempDir {
public:
    explicit TempDir(Reach reach = Reach::owner);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Sets or unsets environment variables; the old values come back in the destructor.
class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::map<std::string, std::optional<std::string>> saved_;
};

// A fake home: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point into a temporary
// folder, and the VOXLOOM_ variables that move folders are unset, but for
// VOXLOOM_MODELS_ROOT: it names models() inside the home, so that no test probes or fills
// the models folder of an engine folder it uses (the build's, say). A test of how the
// models root is chosen without it unsets it.
class FakeHome {
public:
    FakeHome();
    const fs::path& home() const { return dir_.path(); }
    fs::path config() const { return dir_.path() / ".config"; }
    fs::path data() const { return dir_.path() / ".local/share"; }
    fs::path tmp() const { return dir_.path() / "tmp"; }
    fs::path models() const { return dir_.path() / "models"; }
    EnvGuard& env() { return env_; }

private:
    TempDir dir_;
    EnvGuard env_;
};

// Writes a file, creating its folder.
void write_file(const fs::path& path, const std::string& content);
// Writes the file `name` in the folder `folders` (one inside the other, made when missing)
// below the existing folder `start`, each reached from the descriptor of the one above it:
// a path longer than the system takes (PATH_MAX) cannot be made by name. Answers the
// file's whole path.
fs::path write_file_below(const fs::path& start, const std::vector<std::string>& folders, const std::string& name,
                          const std::string& content);
// Reads a whole file ("" when missing).
std::string read_file(const fs::path& path);
// The lines of `text`, without their newlines.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace voxloom::testkit
