#include "app/support/launcher_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <variant>

#include "common/detached_thread.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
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

// A desktop entry found below a launcher folder: the folder that holds it, held open, its
// name there, its path as messages show it, its text and its permission bits.
struct FoundEntry {
    int folder;
    std::string name;
    fs::path shown;
    std::string content;
    unsigned mode;
};

// Deeper than any menu tree; a deeper one is not walked.
constexpr int kDeepestEntryTree = 32;

// The own, readable entries below the open folder `folder` (links and folder links are not
// followed), each with the folder that holds it, open.
template <typename Visit>
void for_each_entry(int folder, const fs::path& shown, Visit&& visit, int depth = 0) {
    if (depth > kDeepestEntryTree) return;
    auto listed = files::entry_names(folder);
    if (!std::holds_alternative<std::vector<std::string>>(listed)) return;
    for (const std::string& name : std::get<std::vector<std::string>>(listed)) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // A folder the user may not enter is passed over; a link to one is not entered.
            UniqueFd inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (inner) for_each_entry(inner.get(), shown / name, visit, depth + 1);
            continue;
        }
        if (fs::path(name).extension() != ".desktop") continue;
        // A regular file of the user's own only, opened without following a link.
        auto file = files::open_own_file(folder, name, shown / name, false);
        struct stat opened {};
        if (!file || ::fstat(file.value().get(), &opened) != 0 || opened.st_uid != ::getuid() ||
            static_cast<std::uint64_t>(opened.st_size) > kMaxEntryBytes)
            continue;
        auto content = files::read_all_of(std::move(file.value()));
        if (!content) continue;
        const FoundEntry found{folder, name, shown / name, std::move(*content),
                               static_cast<unsigned>(opened.st_mode & 07777)};
        visit(found);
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
    const std::string name = std::string(folders::kAppId) + ".desktop";
    const fs::path entry = folder / name;
    // The folder is held, walked from the top (made with its parents when missing): a link
    // another user put at it or above it is refused, and the folder is looked at and
    // written through the folder held.
    auto held = files::hold_folder(folder, true);
    if (!held) return std::nullopt;
    const int dir = held.value().get();
    if (files::has_entry(dir, name)) return std::nullopt;
    bool present = false;
    for_each_entry(dir, folder, [&](const FoundEntry& found) {
        present = present || starts_program(found.content, program);
    });
    if (present) return std::nullopt;
    if (!files::write_atomic_at(dir, name, menu_entry(program))) return std::nullopt;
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
        // Held, walked from the top: a link another user put at the folder or above it is
        // not walked.
        auto held = files::hold_folder(folder, false);
        if (!held) continue;
        for_each_entry(held.value().get(), folder, [&](const FoundEntry& found) {
            const auto repaired = repaired_desktop_entry(found.content, program);
            if (!repaired) return;
            // Replaced by a rename inside the folder that holds it, keeping its mode.
            if (!files::write_atomic_at(found.folder, found.name, *repaired, found.mode)) return;
            log::info(log::kSupportTarget,
                      "[Voxloom] 已把旧快捷方式指向当前安装: " + text::to_valid_utf8(found.shown.string()));
            changed.push_back(found.shown);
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
