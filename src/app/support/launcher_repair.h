#pragma once
// Launcher repair: the user's own desktop entries (.desktop files) whose program is
// Voxloom but that point at another installation are pointed at the running one, and a
// tree's first start adds the menu entry that starts it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voxloom::app {

// The folders searched, in order: applications in the user's data folder (with its
// subfolders) and the Desktop folder.
std::vector<std::filesystem::path> launcher_folders();

// The entry's text with Exec= (its program only; the arguments stay), TryExec= and Path=
// pointed at `program` and Icon= naming the icon beside it (added after the first Exec=
// when the entry has none), or nothing when the entry does not start a program named
// Voxloom elsewhere.
std::optional<std::string> repaired_desktop_entry(const std::string& content, const std::filesystem::path& program);

// Rewrites every entry below `folders` that needs it, each through a temporary file and a
// rename; links, files of other users and unreadable files are left alone. Answers the
// paths of the entries changed, and logs "[Voxloom] 已把旧快捷方式指向当前安装: {}" for each.
std::vector<std::filesystem::path> repair_launchers(const std::vector<std::filesystem::path>& folders,
                                                   const std::filesystem::path& program);

// The menu entry of the program at `program` (it names the icon beside it by its file).
std::string menu_entry(const std::filesystem::path& program);

// Writes com.voxloom.app.desktop into `folder` (mode 0666 less the umask) when no file of that name is
// there and no own entry below `folder` starts `program`; answers its path when it did,
// and logs "[Voxloom] 已添加菜单项: {}".
std::optional<std::filesystem::path> write_menu_entry(const std::filesystem::path& folder,
                                                      const std::filesystem::path& program);

// Whether the running program sits in a release tree (a VERSION file beside it, and no
// build tree): only then is there an installation to point launchers at.
bool running_from_release_tree();

// The start-up thread: when running from a release tree, repairs the launchers for the
// running program, then adds the menu entry when none starts it; otherwise does nothing.
void spawn_launcher_repair();

}  // namespace voxloom::app
