#include "app/support/launcher_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "common/detached_thread.h"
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

// A desktop entry's values are escaped twice: as strings (\\, \n, \t, \r, \s), then, inside
// Exec, as quoted arguments (\", \`, \$, \\) with a literal % written %%.
std::string string_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// One character of a value with its string escape undone, and where it ends in the raw value.
struct ValueChar {
    char c;
    std::size_t raw_end;
};

std::vector<ValueChar> unescaped_value(std::string_view raw) {
    std::vector<ValueChar> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size()) {
            switch (raw[++i]) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 's': c = ' '; break;
                default: c = raw[i];
            }
        }
        out.push_back({c, i + 1});
    }
    return out;
}

// The program word of an Exec value: up to the first blank, or a double-quoted word.
struct ProgramWord {
    std::string program;
    std::size_t end = 0;  // where the arguments begin in the raw value
};

std::optional<ProgramWord> program_word(std::string_view value) {
    const std::vector<ValueChar> chars = unescaped_value(value);
    std::size_t i = 0;
    while (i < chars.size() && (chars[i].c == ' ' || chars[i].c == '\t')) ++i;
    if (i == chars.size()) return std::nullopt;
    ProgramWord word;
    const auto take = [&](std::size_t& at) {
        // %% is a literal percent sign
        if (chars[at].c == '%' && at + 1 < chars.size() && chars[at + 1].c == '%') ++at;
        word.program.push_back(chars[at].c);
    };
    if (chars[i].c == '"') {
        for (++i; i < chars.size(); ++i) {
            if (chars[i].c == '\\' && i + 1 < chars.size()) {
                word.program.push_back(chars[++i].c);
            } else if (chars[i].c == '"') {
                word.end = chars[i].raw_end;
                return word;
            } else {
                take(i);
            }
        }
        return std::nullopt;  // no closing quote
    }
    for (; i < chars.size() && chars[i].c != ' ' && chars[i].c != '\t'; ++i) {
        take(i);
        word.end = chars[i].raw_end;
    }
    return word;
}

// A desktop entry's Exec program, quoted and escaped as above.
std::string quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    return string_value(out + "\"");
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
           "TryExec=" + string_value(program.string()) + "\n"
           "Icon=" + string_value(icon::image_file(program.parent_path()).string()) + "\n"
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
    if (!files::write_atomic(entry, menu_entry(program))) return std::nullopt;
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
    const std::string icon_line = "Icon=" + string_value(icon::image_file(program.parent_path()).string());
    bool icon_named = false;
    for (std::string& line : lines) {
        if (line.starts_with("TryExec=") && fs::path(line.substr(8)).filename() == kProgramName) {
            line = "TryExec=" + string_value(program.string());
        } else if (line.starts_with("Path=")) {
            line = "Path=" + string_value(program.parent_path().string());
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
    start_detached_thread([program] {
        (void)repair_launchers(launcher_folders(), program);
        // The menu entry: the first start from a tree adds one when none starts it.
        if (auto data = folders::local_data()) (void)write_menu_entry(*data / "applications", program);
    });
}

}  // namespace voxloom::app
