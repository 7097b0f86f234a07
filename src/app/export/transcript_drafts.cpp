#include "app/export/transcript_drafts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "app/intake/dropped_files.h"
#include "common/clock.h"
#include "common/files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/sha256.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

// Escaped ids up to this length name their file directly; ".json" and the temporary
// suffix of an atomic write still fit in a 255-byte file name.
constexpr std::size_t kMaxEscapedIdBytes = 200;
constexpr std::size_t kHashedPrefixBytes = 100;

bool kept_as_is(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

std::string escape_id(const std::string& id) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : id) {
        if (kept_as_is(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// The draft path of an accepted id, or the error text of the command.
Result<fs::path> draft_path(const std::string& task_id) {
    if (!sanitize_file_name(task_id)) return make_error("invalid task_id");
    auto folder = drafts_folder();
    if (!folder) return make_error("no data_local_dir");
    return *folder / (draft_file_name(task_id) + ".json");
}

}  // namespace

std::optional<fs::path> drafts_folder() {
    auto local = folders::local_data();
    if (!local) return std::nullopt;
    return *local / folders::kAppId / "drafts";
}

std::string draft_file_name(const std::string& task_id) {
    std::string escaped = escape_id(task_id);
    if (escaped.size() <= kMaxEscapedIdBytes) return escaped;
    // Cut at a whole escape so the prefix stays readable; "~" never comes out of escaping,
    // so a hashed name cannot equal an escaped one.
    std::size_t cut = kHashedPrefixBytes;
    while (cut > 0 && (escaped[cut - 1] == '%' || (cut >= 2 && escaped[cut - 2] == '%'))) --cut;
    return escaped.substr(0, cut) + "~" + sha256_hex(task_id);
}

Result<std::string> save_draft(const std::string& task_id, const std::string& content,
                               const std::optional<Json>& segments) {
    auto path = draft_path(task_id);
    if (!path) return make_error(path.error());
    // The folder is held, walked from the top (made with its parents when missing), and the
    // draft written into the folder held.
    auto folder = files::hold_folder(path.value().parent_path(), true);
    if (!folder) return make_error("mkdir failed: " + folder.error());
    if (content.size() > kMaxDraftBytes) return make_error("draft too large: " + std::to_string(content.size()) + " bytes");

    const Json draft{{"content", content},
                     {"saved_at", now_seconds()},
                     {"segments", segments.value_or(Json())},
                     {"task_id", task_id}};
    const std::string bytes = json::to_compact(draft);
    {
        std::lock_guard guard(files::lock_for(path.value()));
        if (Status written = files::write_atomic_at(folder.value().get(), path.value().filename().string(), bytes, 0600);
            !written)
            return make_error("write: " + written.error());
    }
    const std::string path_text = text::to_valid_utf8(path.value().native());
    log::info(log::kAppTarget, "[B9] Draft saved: " + path_text + " (" + std::to_string(bytes.size()) + " bytes)");
    return path_text;
}

Json list_drafts() {
    Json drafts = Json::array();
    auto folder = drafts_folder();
    if (!folder) return drafts;
    std::error_code ec;
    fs::directory_iterator it(*folder, ec);
    if (ec) return drafts;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() != ".json") continue;
        auto text = files::read_all(it->path());
        if (!text || !text::is_valid_utf8(*text)) continue;
        if (auto value = json::parse(*text)) drafts.push_back(std::move(*value));
    }
    return drafts;
}

Status delete_draft(const std::string& task_id) {
    auto path = draft_path(task_id);
    if (!path) return make_error(path.error());
    int failure = 0;
    auto folder = files::hold_folder(path.value().parent_path(), false, &failure);
    if (!folder) {
        if (failure == ENOENT) return {};  // no drafts folder: no draft
        return make_error("remove: " + folder.error());
    }
    std::lock_guard guard(files::lock_for(path.value()));
    // unlinkat removes the name itself: a link put there goes, not what it leads to.
    if (::unlinkat(folder.value().get(), path.value().filename().c_str(), 0) != 0 && errno != ENOENT)
        return make_error("remove: " + os_error_text(errno));
    return {};
}

}  // namespace voxloom::app
