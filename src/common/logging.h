#pragma once
// Log lines of the programs: "[YYYY-MM-DD][HH:MM:SS][LEVEL][target] message", local time.
// A record is always one line: its control characters and layout controls are written as
// escapes (text::escape_controls), so that no text from outside (a link, a title, a
// service's error) can forge a line, or reach a terminal or the diagnostics bundle as a
// control sequence.
//
// Records of level info and above are written; debug and trace are dropped. Every line
// goes to the console stream (standard output unless changed) and, once a file is opened,
// to the log file. The file is kept at most kMaxFileBytes: a file that already holds that
// much when it is opened, or that the next line would take past it, is deleted and begun
// anew, so there is only ever one file. One mutex covers a whole line on every output.
//
// Messages are built by the caller with plain string concatenation:
//   log::info(log::kAppTarget, "[Voxloom] save_path now: '" + path + "'");
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace voxloom::log {

namespace fs = std::filesystem;

enum class Level { Error, Warn, Info, Debug, Trace };

// Targets are the module paths of the desktop program.
inline constexpr std::string_view kAppTarget = "app_lib";
inline constexpr std::string_view kConfigTarget = "app_lib::config";
inline constexpr std::string_view kModelManagerTarget = "app_lib::model_manager";
inline constexpr std::string_view kOcrManagerTarget = "app_lib::ocr_manager";
inline constexpr std::string_view kSupportTarget = "app_lib::support";
inline constexpr std::string_view kTranslationManagerTarget = "app_lib::translation_manager";

inline constexpr std::uintmax_t kMaxFileBytes = 40000;

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view level_name(Level level);

// Whether records of this level are written (info and above).
bool enabled(Level level);

// One line with its line end, the time `when` shown in local time.
std::string format_line(Level level, std::string_view target, std::string_view message, std::time_t when);

// Writes one record to every output when its level is enabled.
void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { write(Level::Trace, target, message); }

// The desktop program's log file: logs/Voxloom.log in com.voxloom.app of the local data
// folder (nothing when there is no such folder). start_desktop_log creates the folder
// when missing and opens the file; its error text says what could not be made or opened.
std::optional<fs::path> desktop_log_file();
Status start_desktop_log();

// Opens `file` (appending, created when missing) as the file output, in place of any file
// opened before. Its folder must exist.
Status open_file(const fs::path& file);
// Closes the file output; lines go to the console stream only.
void close_file();

// Where console lines go: standard output by default; nullptr writes none. The console
// program keeps standard output for its results.
void set_console(std::FILE* stream);

// A written record, as a Capture sees it (the message as written, its controls escaped).
struct Record {
    Level level;
    std::string target;
    std::string message;
};

// Collects every record written while it lives (for tests). Captures may overlap.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> records() const;
    // How many records of `level` carry exactly `message`.
    std::size_t count(Level level, std::string_view message) const;

private:
    friend void write(Level, std::string_view, std::string_view);
    std::vector<Record> records_;  // guarded by the log mutex
};

}  // namespace voxloom::log
