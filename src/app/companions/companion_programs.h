#pragma once
// Finding a companion program on the machine and telling whether it runs. A program is
// looked for in the user's and the system's program folders, then through the desktop
// entries that name it (their TryExec, else the first word of their Exec line, which is
// never run through a shell). A candidate counts only when it is a regular executable
// file. Whether a program runs is read from the executables of our processes in
// /proc/*/exe (the short process name would be cut at 15 characters).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::app {

namespace fs = std::filesystem;

// Where companions are installed: $XDG_DATA_HOME, /opt, and the applications folders of
// $XDG_DATA_HOME and $XDG_DATA_DIRS. Tests hand in their own.
struct CompanionRoots {
    std::optional<fs::path> user_programs;  // $XDG_DATA_HOME (none without a home)
    fs::path system_programs = "/opt";
    std::vector<fs::path> application_dirs;  // folders of .desktop files, first wins

    static CompanionRoots from_environment();
};

// A regular file (after links) that we may execute.
bool is_regular_executable(const fs::path& path);

// The first candidate that is a regular executable.
std::optional<fs::path> first_executable(const std::vector<fs::path>& candidates);

// The program a desktop entry's text names: TryExec when present, else the first word of
// Exec (quotes and escapes of the desktop-entry format undone). A bare name is looked up
// in PATH. Nothing when the entry names no regular executable.
std::optional<fs::path> program_of_desktop_entry(std::string_view entry_text);

// The program of the first desktop entry among `entry_names` (file names such as
// "daxo.desktop") found in the roots' applications folders that names a regular
// executable.
std::optional<fs::path> program_from_desktop_entries(const CompanionRoots& roots,
                                                     const std::vector<std::string>& entry_names);

// Whether one of our processes runs an executable whose file name (lower-cased) matches.
// `proc` is the /proc folder (tests hand in their own).
bool program_running(const std::function<bool(std::string_view lower_file_name)>& matches,
                     const fs::path& proc = "/proc");

// The system's part of a start failure of the process layer: "failed to start X: TEXT"
// gives TEXT.
std::string system_part_of_start_error(const std::string& error, const std::string& program);

}  // namespace voxloom::app
