/*
 * Locates companion programs on a Linux desktop and tells whether they run.
 * CompanionRoots::from_environment fixes the search folders from the XDG variables. Callers try
 * fixed paths with first_executable, then fall back to program_from_desktop_entries, which
 * resolves an entry's TryExec or the first word of its Exec, looking bare names up in PATH.
 * program_running lower-cases each running executable's file name before applying the caller's
 * test.
 */
#include "app/companions/companion_programs.h"

#include <unistd.h>

#include <sstream>

#include "common/env.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/process/running_programs.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// The desktop-entry format's quoting: inside double quotes a backslash escapes the next
// character; outside, words end at spaces.
std::string first_word_of_exec(std::string_view exec) {
    // Example: for the Exec text `  "/opt/My App/run" -f`, the leading spaces are skipped and the
    // quoted space is kept. The space after the closing quote ends the word, which gives /opt/My
    // App/run.
    std::string word;
    std::size_t pos = 0;
    while (pos < exec.size() && (exec[pos] == ' ' || exec[pos] == '\t')) ++pos;
    bool quoted = false;
    for (; pos < exec.size(); ++pos) {
        const char c = exec[pos];
        if (quoted) {
            // A backslash as the very last character inside quotes has nothing to escape, so the
            // final branch keeps it literally. Outside quotes, a backslash is always kept as it
            // is.
            if (c == '\\' && pos + 1 < exec.size()) {
                word += exec[++pos];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ' ' || c == '\t') {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

std::optional<fs::path> resolve_program(const std::string& word) {
    if (word.empty()) return std::nullopt;
    if (word.find('/') != std::string::npos) {
        // Rejects a word with a slash that does not start at the root, since it would depend on
        // the current directory.
        if (word.front() != '/') return std::nullopt;  // a relative path names nothing fixed
        return is_regular_executable(word) ? std::optional<fs::path>(word) : std::nullopt;
    }
    const std::string path = env::get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::stringstream entries(path);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // Empty and relative PATH entries are skipped, so the current directory is never searched.
        if (entry.empty() || entry.front() != '/') continue;
        const fs::path candidate = fs::path(entry) / word;
        if (is_regular_executable(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

CompanionRoots CompanionRoots::from_environment() {
    CompanionRoots roots;
    roots.user_programs = folders::local_data();
    if (roots.user_programs) roots.application_dirs.push_back(*roots.user_programs / "applications");
    // A blank XDG_DATA_DIRS also gets the default. The user's own applications folder was pushed
    // first, so its entries win over the system's.
    const std::string dirs = env::get_nonblank("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share");
    std::stringstream entries(dirs);
    std::string entry;
    while (std::getline(entries, entry, ':'))
        if (!entry.empty() && entry.front() == '/') roots.application_dirs.push_back(fs::path(entry) / "applications");
    return roots;
}

bool is_regular_executable(const fs::path& path) {
    std::error_code ec;
    // A path containing a NUL byte is refused, because its C string would be cut short before
    // access sees it.
    if (files::has_nul(path) || !fs::is_regular_file(path, ec)) return false;
    // access checks execute permission for the real user and group of our process.
    return ::access(path.c_str(), X_OK) == 0;
}

std::optional<fs::path> first_executable(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates)
        if (is_regular_executable(candidate)) return candidate;
    return std::nullopt;
}

std::optional<fs::path> program_of_desktop_entry(std::string_view entry_text) {
    std::optional<std::string> try_exec, exec;
    bool in_main_group = false;
    std::size_t start = 0;
    // The `<=` bound reads a last line that has no newline after it. For "a\n", it reads "a", then
    // one empty line that is skipped, then stops.
    while (start <= entry_text.size()) {
        std::size_t end = entry_text.find('\n', start);
        if (end == std::string_view::npos) end = entry_text.size();
        std::string_view line = entry_text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Any group header switches the current group. Only keys under [Desktop Entry] count, so
        // an Exec in a later [Desktop Action ...] group is ignored.
        if (!line.empty() && line.front() == '[') {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_main_group) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = text::trim(line.substr(0, eq));
        const std::string value(text::trim(line.substr(eq + 1)));
        // Only the first occurrence of each key is kept.
        if (key == "TryExec" && !try_exec) try_exec = value;
        if (key == "Exec" && !exec) exec = value;
    }
    // When TryExec is present, its result alone decides, even when it resolves to nothing; Exec is
    // then not tried.
    if (try_exec) return resolve_program(*try_exec);
    if (exec) return resolve_program(first_word_of_exec(*exec));
    return std::nullopt;
}

std::optional<fs::path> program_from_desktop_entries(const CompanionRoots& roots,
                                                     const std::vector<std::string>& entry_names) {
    // Every entry name is tried in one folder before the next folder. An entry that is missing or
    // names no executable does not stop the search.
    for (const fs::path& folder : roots.application_dirs) {
        for (const std::string& name : entry_names) {
            auto text = files::read_all(folder / name);
            if (!text) continue;
            if (auto program = program_of_desktop_entry(*text)) return program;
        }
    }
    return std::nullopt;
}

bool program_running(const std::function<bool(std::string_view lower_file_name)>& matches, const fs::path& proc) {
    return any_process_runs(
        [&](const fs::path& exe) { return matches(text::ascii_lower(exe.filename().string())); }, proc);
}

std::string system_part_of_start_error(const std::string& error, const std::string& program) {
    const std::string prefix = "failed to start " + program + ": ";
    // An error without the expected prefix is returned whole.
    return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
}

}  // namespace voxloom::app
