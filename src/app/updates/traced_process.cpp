#include "app/updates/traced_process.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// What the line "<key>:" of /proc/<pid>/status says, trimmed; nothing when the process is gone.
std::optional<std::string> status_line_value(pid_t pid, std::string_view key) {
    const auto status = files::read_all("/proc/" + std::to_string(pid) + "/status");
    if (!status) return std::nullopt;
    for (const std::string_view line : text::split_lines(*status)) {
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':')
            return std::string(text::trim(line.substr(key.size() + 1)));
    }
    return std::nullopt;
}

std::optional<long> tracer_number(std::string_view field) {
    long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end == field.data()) return std::nullopt;
    return value;
}

// Every one of the real, effective, saved and file-system user ids is 0.
bool all_ids_root(pid_t pid) {
    const auto uids = status_line_value(pid, "Uid");
    if (!uids || uids->empty()) return false;
    std::string_view rest = *uids;
    int seen = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(" \t");
        if (rest.substr(0, end) != "0") return false;
        ++seen;
        rest = end == std::string_view::npos ? std::string_view() : text::trim_start(rest.substr(end));
    }
    return seen == 4;
}

}  // namespace

bool traced_by_another_user(pid_t pid) {
    const auto field = status_line_value(pid, "TracerPid");
    if (!field) return false;  // gone: its end is seen by its parent
    const auto tracer = tracer_number(*field);
    if (!tracer) return true;
    if (*tracer == 0 || all_ids_root(static_cast<pid_t>(*tracer))) return false;
    // A child it made to look at itself (as a leak checker stops a program to read its
    // memory) is its own doing.
    const auto parent = status_line_value(static_cast<pid_t>(*tracer), "PPid");
    return !parent || tracer_number(*parent) != std::optional<long>(pid);
}

bool ended_unreaped(pid_t pid) {
    const auto stat = files::read_all("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat ? stat->rfind(')') : std::string::npos;
    return name_end != std::string::npos && name_end + 2 < stat->size() && (*stat)[name_end + 2] == 'Z';
}

bool closed_to_its_user(pid_t pid) {
    struct stat info {};
    // The files of its /proc folder, that is; the folder itself keeps its user's name.
    return ::stat(("/proc/" + std::to_string(pid) + "/mem").c_str(), &info) == 0 && info.st_uid == 0;
}

}  // namespace voxloom::app
