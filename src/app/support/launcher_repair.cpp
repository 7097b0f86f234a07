#include "app/support/launcher_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "common/engine_paths.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/program_icon.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxEntryBytes = 256 * 1024;
constexpr std::string_view kProgramName = "Voxloom";

// The program word of an Exec value: up to the first blank, or a double-quoted word.
struct ProgramWord {
    std::string program;
    std::size_t end = 0;  // where the arguments begin
};

std::optional<ProgramWord> program_word(std::string_view value) {
    std::size_t start = value.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    ProgramWord word;
    if (value[start] == '"') {
        for (std::size_t i = start + 1; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                word.program.push_back(value[++i]);
            } else if (value[i] == '"') {
                word.end = i + 1;
                return word;
            } else {
                word.program.push_back(value[i]);
            }
        }
        return std::nullopt;  // no closing quote
    }
    const std::size_t end = value.find_first_of(" \t", start);
    word.end = end == std::string_view::npos ? value.size() : end;
    word.program = std::string(value.substr(start, word.end - start));
    return word;
}

// A desktop entry's quoted program: ", `, $ and \ escaped.
std::string quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

bool points_elsewhere(const std::string& program, const fs::path& running) {
    const fs::path path(program);
    return path.filename() == kProgramName && path != running;
}

bool own_regular_file(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

// The own, readable entries below `folder` (links and folder links are not followed),
// with their text.
template <typename Visit>
void for_each_entry(const fs::path& folder, Visit visit) {
    std::error_code ec;
    // skip_permission_denied, and no directory_options::follow_directory_symlink:
    // a link to a folder is not entered.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path();
        if (entry.extension() != ".desktop" || !own_regular_file(entry)) continue;
        std::error_code size_ec;
        if (fs::file_size(entry, size_ec) > kMaxEntryBytes || size_ec) continue;
        const auto content = files::read_all(entry);
        if (!content) continue;
        visit(entry, *content);
    }
}

bool starts_program(const std::string& content, const fs::path& program) {
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string_view line = std::string_view(content).substr(start, end - start);
        if (line.starts_with("Exec=")) {
            if (auto word = program_word(line.substr(5)); word && fs::path(word->program) == program) return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string menu_entry(const fs::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Voxloom\n"
           "Comment=Speech to text: transcribe, correct, translate and export\n"
           "Exec=" + quoted(program.string()) + "\n"
           "TryExec=" + program.string() + "\n"
           "Icon=" + icon::image_file(program.parent_path()).string() + "\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;\n";
}

std::optional<fs::path> write_menu_entry(const fs::path& folder, const fs::path& program) {
    const fs::path entry = folder / (std::string(folders::kAppId) + ".desktop");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(entry, ec))) return std::nullopt;
    bool present = false;
    for_each_entry(folder, [&](const fs::path&, const std::string& content) {
        present = present || starts_program(content, program);
    });
    if (present) return std::nullopt;
    fs::create_directories(folder, ec);
    if (!files::write_atomic(entry, menu_entry(program), 0644)) return std::nullopt;
    log::info(log::kSupportTarget, "[Voxloom] 已添加菜单项: " + text::to_valid_utf8(entry.string()));
    return entry;
}

std::vector<fs::path> launcher_folders() {
    std::vector<fs::path> folders;
    if (auto data = folders::local_data()) folders.push_back(*data / "applications");
    if (auto desktop = folders::user_dir(folders::UserDir::Desktop)) folders.push_back(*desktop);
    return folders;
}

std::optional<std::string> repaired_desktop_entry(const std::string& content, const fs::path& program) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    std::optional<std::size_t> first_exec;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (!line.starts_with("Exec=")) continue;
        auto word = program_word(std::string_view(line).substr(5));
        if (!word || !points_elsewhere(word->program, program)) continue;
        line = "Exec=" + quoted(program.string()) + line.substr(5 + word->end);
        if (!first_exec) first_exec = i;
    }
    if (!first_exec) return std::nullopt;
    const std::string icon_line = "Icon=" + icon::image_file(program.parent_path()).string();
    bool icon_named = false;
    for (std::string& line : lines) {
        if (line.starts_with("TryExec=") && fs::path(line.substr(8)).filename() == kProgramName) {
            line = "TryExec=" + program.string();
        } else if (line.starts_with("Path=")) {
            line = "Path=" + program.parent_path().string();
        } else if (line.starts_with("Icon=")) {
            line = icon_line;
            icon_named = true;
        }
    }
    if (!icon_named) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*first_exec) + 1, icon_line);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::vector<fs::path> repair_launchers(const std::vector<fs::path>& folders, const fs::path& program) {
    std::vector<fs::path> changed;
    for (const fs::path& folder : folders) {
        for_each_entry(folder, [&](const fs::path& entry, const std::string& content) {
            const auto repaired = repaired_desktop_entry(content, program);
            if (!repaired) return;
            struct stat info {};
            const unsigned mode = ::lstat(entry.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
            if (!files::write_atomic(entry, *repaired, mode)) return;
            log::info(log::kSupportTarget,
                      "[Voxloom] 已把旧快捷方式指向当前安装: " + text::to_valid_utf8(entry.string()));
            changed.push_back(entry);
        });
    }
    return changed;
}

bool running_from_release_tree() {
    const auto folder = engine::program_dir();
    if (!folder) return false;
    std::error_code ec;
    return fs::is_regular_file(*folder / "VERSION", ec) && !fs::exists(*folder / "CMakeCache.txt", ec);
}

void spawn_launcher_repair() {
    const auto folder = engine::program_dir();
    if (!folder || !running_from_release_tree()) return;
    const fs::path program = *folder / std::string(kProgramName);
    std::thread([program] {
        (void)repair_launchers(launcher_folders(), program);
        // The menu entry: the first start from a tree adds one when none starts it.
        if (auto data = folders::local_data()) (void)write_menu_entry(*data / "applications", program);
    }).detach();
}

}  // namespace voxloom::app
