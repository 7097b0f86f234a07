#include "app/updates/traced_process.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/files.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// The value of the line "<key>:" of a /proc/<pid>/status text, trimmed.
std::optional<std::string> status_value(std::string_view status, std::string_view key) {
    for (const std::string_view line : text::split_lines(status)) {
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':')
            return std::string(text::trim(line.substr(key.size() + 1)));
    }
    return std::nullopt;
}

std::optional<std::string> status_of(pid_t pid) {
    auto status = files::read_all("/proc/" + std::to_string(pid) + "/status");
    if (!status) return std::nullopt;
    return std::move(*status);
}

std::optional<long> tracer_number(std::string_view field) {
    long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end == field.data()) return std::nullopt;
    return value;
}

// Every one of the real, effective, saved and file-system user ids is 0.
bool all_ids_root(std::string_view status) {
    const auto uids = status_value(status, "Uid");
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

// Who traces `pid`: 0 for no one, nothing when the process is gone, -1 when the field
// cannot be read.
std::optional<long> tracer_of(pid_t pid) {
    const auto status = status_of(pid);
    if (!status) return std::nullopt;
    const auto field = status_value(*status, "TracerPid");
    const auto tracer = field ? tracer_number(*field) : std::nullopt;
    return tracer && *tracer >= 0 ? *tracer : -1;
}

}  // namespace

bool traced_by_another_user(pid_t pid) {
    // A tracer lets go of its tracee before it ends, and what its own folder shows while it
    // ends (or that it is gone) says nothing of whose it was; so a tracer that is neither
    // root's nor the tracee's own child counts only when the tracee still names it after
    // the look, and otherwise the tracee is asked again. A leak checker's tracer comes and
    // goes as the program ends.
    constexpr int kLooks = 16;
    for (int look = 0; look < kLooks; ++look) {
        const auto tracer = tracer_of(pid);
        if (!tracer) return false;  // gone: its end is seen by its parent
        if (*tracer < 0) return true;
        if (*tracer == 0) return false;
        if (const auto tracer_status = status_of(static_cast<pid_t>(*tracer))) {
            if (all_ids_root(*tracer_status)) return false;
            // A child it made to look at itself (as a leak checker stops a program to read
            // its memory) is its own doing.
            const auto parent = status_value(*tracer_status, "PPid");
            if (parent && tracer_number(*parent) == std::optional<long>(pid)) return false;
        }
        if (tracer_of(pid) == tracer) return true;
    }
    return true;
}

bool ended_unreaped(pid_t pid) {
    const auto stat = files::read_all("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat ? stat->rfind(')') : std::string::npos;
    return name_end != std::string::npos && name_end + 2 < stat->size() && (*stat)[name_end + 2] == 'Z';
}

bool holds_no_capability(pid_t pid) {
    const auto status = status_of(pid);
    if (!status) return false;
    for (const std::string_view set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
        const auto value = status_value(*status, set);
        if (!value || value->empty() || value->find_first_not_of('0') != std::string::npos) return false;
    }
    return true;
}

bool closed_to_its_user(pid_t pid) {
    struct stat info {};
    // The files of its /proc folder, that is; the folder itself keeps its user's name.
    return ::stat(("/proc/" + std::to_string(pid) + "/mem").c_str(), &info) == 0 && info.st_uid == 0;
}

}  // namespace voxloom::app
