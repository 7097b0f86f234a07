/*
 * Holds the housekeeping helpers: folder paths that fall back from the local data folder to the
 * private temporary folder to a relative path, byte counts and UTC times as text, and a tail read
 * that opens without following links, checks the type on the open descriptor and reads at explicit
 * offsets.
 */
#include "app/support/housekeeping_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {

fs::path logs_dir() {
    if (auto local = folders::local_data()) return *local / folders::kAppId / "logs";
    if (auto temp = folders::private_temp()) return temp.value() / folders::kAppId / "logs";
    // A relative path like this is resolved against the current working folder.
    return fs::path(folders::kAppId) / "logs";
}

fs::path engine_logs_dir() { return logs_dir() / "engine"; }

std::string human_size(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // Stops at TB: 2^50 bytes shows as "1024.00 TB"; 1536 bytes shows as "1.50 KB".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %s", value, kUnits[unit]);
    return buffer;
}

std::string format_timestamp(std::int64_t seconds) {
    // Clamped so a negative input prints the epoch instead of a time before it.
    const std::time_t when = static_cast<std::time_t>(seconds < 0 ? 0 : seconds);
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::string compact_timestamp(std::int64_t seconds) {
    std::string compact;
    for (char c : format_timestamp(seconds))
        if (c != ' ' && c != '-' && c != ':') compact.push_back(c);
    while (!compact.empty() && compact.back() == 'Z') compact.pop_back();
    return compact;
}

std::int64_t now_seconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return seconds < 0 ? 0 : seconds;
}

Result<std::string> read_regular_tail(const fs::path& path, std::uint64_t max_bytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return make_error(os_error_text(errno));
    struct stat info {};
    // The type is checked on the opened descriptor, so it describes the file actually read rather
    // than whatever the path names later.
    if (::fstat(fd.get(), &info) != 0) return make_error(os_error_text(errno));
    if (S_ISDIR(info.st_mode)) return make_error(os_error_text(EISDIR));
    if (!S_ISREG(info.st_mode)) return make_error(os_error_text(EINVAL));
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    const bool cut = size > max_bytes;
    // For a 3 MiB file and a 1 MiB cap, reading starts at 2 MiB and takes 1 MiB.
    const std::uint64_t start = cut ? size - max_bytes : 0;
    std::string content(static_cast<std::size_t>(size - start), '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        // Each read names its offset, so an interrupted call retries from the same place; a zero
        // return means the file shrank, and the resize keeps only what arrived.
        const ssize_t n = ::pread(fd.get(), content.data() + got, content.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return make_error(os_error_text(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    if (cut) {
        const auto first_break = content.find('\n');
        // A cut text with no line feed at all becomes empty.
        content.erase(0, first_break == std::string::npos ? content.size() : first_break + 1);
    }
    return content;
}

}  // namespace voxloom::app
