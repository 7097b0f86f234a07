/*
 * Writes each record whose level passes the fixed maximum as one formatted line to the console
 * stream, the open log file and every live Capture, all under one mutex kept in a function-local
 * static. Lines reach a file only after open_file or start_desktop_log, and only the console and
 * captures see them after close_file. The file is kept small by emptying it in place before a
 * write would take it past kMaxFileBytes. Captures join the shared list when built and leave it
 * when destroyed, so a record reaches only those alive when it is written.
 */
#include "common/logging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "common/files.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/text.h"

namespace voxloom::log {
namespace {

constexpr const char* kLogFolder = "logs";
constexpr const char* kLogFile = "Voxloom.log";
constexpr Level kMaxLevel = Level::Info;

// The state all output functions share: file is -1 while no log file is open, and a nullptr
// console writes no console lines.
struct Outputs {
    std::mutex mutex;
    std::FILE* console = stdout;
    int file = -1;
    std::vector<Capture*> captures;
};

// Built on first call, so it exists before any write, whatever order static objects are
// initialised in.
Outputs& outputs() {
    static Outputs instance;
    return instance;
}

// Only the last two decimal digits are written: 7 gives "07", 123 gives "23".
void append_two_digits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// A file at or past the limit is emptied in place: the open descriptor appends to the
// new start, and there is never a second file.
void write_to_file(int fd, const std::string& line) {
    // Example: size 39990 plus a 20-byte line gives 40010, past 40000, so the file is emptied and
    // O_APPEND puts the line at offset 0. An empty file is never truncated, so a single line
    // longer than the limit is still written whole.
    const std::uint64_t size = files::size_of(fd);
    if (size > 0 && size + line.size() > kMaxFileBytes) (void)::ftruncate(fd, 0);  // best effort
    // A line that cannot be written is lost; logging never fails its caller.
    (void)files::write_all(fd, line);
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error: return "ERROR";
        case Level::Warn: return "WARN";
        case Level::Info: return "INFO";
        case Level::Debug: return "DEBUG";
        case Level::Trace: return "TRACE";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "INFO";
}

// Levels compare by declaration order: Info is 2, so Debug (3) and Trace (4) are dropped.
bool enabled(Level level) { return static_cast<int>(level) <= static_cast<int>(kMaxLevel); }

std::string format_line(Level level, std::string_view target, std::string_view message, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    std::string line;
    line.reserve(32 + target.size() + message.size());
    line += '[';
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    line += std::to_string(local.tm_year + 1900);
    line += '-';
    append_two_digits(line, local.tm_mon + 1);
    line += '-';
    append_two_digits(line, local.tm_mday);
    line += "][";
    append_two_digits(line, local.tm_hour);
    line += ':';
    append_two_digits(line, local.tm_min);
    line += ':';
    append_two_digits(line, local.tm_sec);
    line += "][";
    line += level_name(level);
    line += "][";
    line += text::escape_controls(target);
    line += "] ";
    line += text::escape_controls(message);
    line += '\n';
    return line;
}

void write(Level level, std::string_view target, std::string_view message) {
    // Checked first, so dropped records cost no time lookup or formatting.
    if (!enabled(level)) return;
    const std::string line = format_line(level, target, message, std::time(nullptr));
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    if (out.console != nullptr) {
        std::fwrite(line.data(), 1, line.size(), out.console);
        std::fflush(out.console);
    }
    if (out.file >= 0) write_to_file(out.file, line);
    // The capture keeps the escaped message without time or level text, which is what count
    // compares against.
    for (Capture* capture : out.captures)
        capture->records_.push_back(Record{level, std::string(target), text::escape_controls(message)});
}

std::optional<fs::path> desktop_log_file() {
    auto local = folders::local_data();
    if (!local) return std::nullopt;
    return *local / folders::kAppId / kLogFolder / kLogFile;
}

Status start_desktop_log() {
    const auto located = desktop_log_file();
    if (!located) return make_error("cannot find the local application-data folder");
    const fs::path& file = *located;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return make_error("cannot create " + file.parent_path().string() + ": " + os_error_text(ec));
    return open_file(file);
}

Status open_file(const fs::path& file) {
    // The log can name the user's files and folders: readable by the user alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return make_error("cannot open " + file.string() + ": " + os_error_text(errno));
    // A file already at the limit starts empty; a smaller one keeps its lines and is appended to.
    if (files::size_of(fd) >= kMaxFileBytes) (void)::ftruncate(fd, 0);  // best effort, as in write_to_file
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    // The old descriptor is closed under the mutex, so no concurrent write can use it after it is
    // closed.
    if (out.file >= 0) ::close(out.file);
    out.file = fd;
    return {};
}

void close_file() {
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    if (out.file >= 0) ::close(out.file);
    out.file = -1;
}

void set_console(std::FILE* stream) {
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    out.console = stream;
}

Capture::Capture() {
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    out.captures.push_back(this);
}

Capture::~Capture() {
    Outputs& out = outputs();
    std::lock_guard guard(out.mutex);
    // Erase-remove drops this capture wherever it stands, so overlapping captures may be destroyed
    // in any order.
    out.captures.erase(std::remove(out.captures.begin(), out.captures.end(), this), out.captures.end());
}

std::vector<Record> Capture::records() const {
    std::lock_guard guard(outputs().mutex);
    return records_;
}

std::size_t Capture::count(Level level, std::string_view message) const {
    std::lock_guard guard(outputs().mutex);
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.level == level && r.message == message;
    }));
}

}  // namespace voxloom::log
