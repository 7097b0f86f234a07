#include "app/intake/untaken_names.h"

#include <algorithm>

#include "app/core/host.h"
#include "common/json.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// Names as the user is shown them: a control character (a terminal escape, a bell, a line
// break) or a layout control in a name someone else chose is written out, never acted on or
// hidden, and bytes that are no text are shown as such.
Json shown_names(const std::vector<std::string>& names) {
    Json shown = Json::array();
    for (const std::string& name : names) shown.push_back(text::with_invalid_bytes_shown(text::escape_controls(name)));
    return shown;
}

}  // namespace

bool page_can_hold(const std::string& path) {
    // The page takes a path holding a control character for a damaged value and drops it.
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    return text::is_valid_utf8(path) && std::none_of(path.begin(), path.end(), control);
}

SplitPaths split_by_name(const std::vector<std::string>& paths) {
    SplitPaths split;
    for (const std::string& path : paths) {
        if (page_can_hold(path)) split.taken.push_back(path);
        else split.not_taken.push_back(text::with_invalid_bytes_shown(path));
    }
    return split;
}

void tell_not_taken(Host& host, const std::vector<std::string>& not_taken) {
    if (!not_taken.empty()) host.emit_event("inputs-not-taken", {{"names", shown_names(not_taken)}});
}

void tell_too_long(Host& host, const std::vector<std::string>& too_long) {
    if (!too_long.empty()) host.emit_event("inputs-not-taken", {{"names", shown_names(too_long)}, {"reason", "path_too_long"}});
}

void tell_unread(Host& host, const std::vector<std::string>& unread, const std::vector<std::string>& errors,
                 const std::vector<UnreadCause>& causes) {
    if (unread.empty()) return;
    Json told = Json::array();
    for (const UnreadCause& cause : causes) told.push_back({{"kind", cause.kind}, {"code", cause.code}});
    host.emit_event("inputs-not-taken", {{"names", shown_names(unread)}, {"errors", errors}, {"causes", told}, {"reason", "not_readable"}});
}

std::vector<std::string> paths_for_page(Host& host, const std::vector<std::string>& paths) {
    SplitPaths split = split_by_name(paths);
    tell_not_taken(host, split.not_taken);
    return std::move(split.taken);
}

}  // namespace voxloom::app
