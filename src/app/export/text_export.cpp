#include "app/export/text_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "app/engine/engine_client.h"
#include "app/engine/engine_process.h"
#include "common/base64.h"
#include "common/file_extension.h"
#include "common/files.h"
#include "common/logging.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
#include "common/result.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

struct ExportFormat {
    std::string_view name;
    std::string_view filter_name;
    bool written_directly;  // by save_file itself; otherwise by the engine's export
};

constexpr std::array<ExportFormat, 7> kExportFormats = {{
    {"txt", "Text Files (*.txt)", true},
    {"md", "Markdown Files (*.md)", true},
    {"srt", "Subtitle Files (*.srt)", true},
    {"lrc", "Lyrics Files (*.lrc)", true},
    {"json", "JSON Files (*.json)", true},
    {"docx", "Word Documents (*.docx)", false},
    {"pdf", "PDF Documents (*.pdf)", false},
}};
constexpr std::string_view kOtherFormatFilter = "All Files (*.*)";

// Extensions write_text_file takes, compared in ASCII lower case.
constexpr std::array<std::string_view, 15> kTextExtensions = {
    "txt", "md", "markdown", "srt", "vtt", "lrc", "csv", "tsv", "json", "html", "htm", "xml", "yaml", "yml", "log"};

const ExportFormat* find_format(const std::string& format_name) {
    for (const auto& format : kExportFormats)
        if (format.name == format_name) return &format;
    return nullptr;
}

// Logs a failed save and hands its reason to the caller; nothing for the command to answer.
std::nullopt_t save_failed(std::string* failure, const std::string& log_line, const std::string& reason) {
    log::error(log::kAppTarget, log_line);
    if (failure) *failure = reason;
    return std::nullopt;
}

// The document the engine lays out for `path` (the file this save writes, sent as the
// request's file_path): its bytes, which the engine only makes; writing them is the
// program's, as for every format.
std::optional<std::string> document_from_engine(const SaveFileRequest& request, const std::string& path,
                                                std::string* failure) {
    const Json export_request{
        {"command", "export"},
        {"content", request.content},
        {"default_filename", request.default_filename},
        {"file_path", path},
        {"format", request.format_name},
        {"segments", request.segments && !request.segments->is_null() ? *request.segments : Json::array()},
    };
    // An engine found gone, by this request or any before it, is started again here.
    const std::optional<EngineAnswer> answer = ask_running_engine(export_request, kExportReadTimeoutS);
    if (!answer)
        return save_failed(failure, "Cannot export " + request.format_name + ": engine not running", "engine not running");
    const std::optional<Json>& reply = answer->reply;
    if (!reply) {
        if (failure) *failure = "the engine did not answer";
        return std::nullopt;
    }
    const auto success = reply->is_object() ? json::bool_member(*reply, "success") : std::nullopt;
    if (success != std::optional<bool>(true)) {
        const auto error = reply->is_object() ? json::string_member(*reply, "error") : std::nullopt;
        return save_failed(failure, "Engine export failed: " + error.value_or("unknown"), error.value_or("unknown"));
    }
    const auto named = json::string_member(*reply, "file_path");
    if (!named) {
        if (failure) *failure = "the engine named no file";
        return std::nullopt;
    }
    // The program alone decides where the document goes.
    if (*named != path)
        return save_failed(failure, "Engine export failed: it named another file: " + *named, "it named another file: " + *named);
    const auto encoded = json::string_member(*reply, "document_base64");
    if (!encoded) return save_failed(failure, "Engine export failed: no document in its reply", "no document in the reply");
    auto document = base64::decode_standard(*encoded);
    if (!document)
        return save_failed(failure, "Engine export failed: its document is not base64: " + document.error(),
                           "the document is not base64: " + document.error());
    return std::move(document).value();
}

// Why write_text_file refuses `path`, or nothing when it may write there.
std::optional<std::string> refusal_reason(const std::string& path) {
    if (text::is_blank(path)) return "路径为空";
    if (path.front() != '/') return "必须是绝对路径";
    const auto extension = file_extension(path);
    const std::string lowered = extension && !extension->empty() ? text::ascii_lower(*extension) : "(无扩展名)";
    if (std::find(kTextExtensions.begin(), kTextExtensions.end(), lowered) == kTextExtensions.end())
        return "拒绝写入该类型文件（仅允许文本类扩展名）: " + lowered;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "拒绝写入符号链接";
        if (!S_ISREG(st.st_mode)) return "拒绝写入非普通文件";
    }
    return std::nullopt;
}

}  // namespace

FileFilter export_filter(const std::string& format_name) {
    if (const ExportFormat* format = find_format(format_name))
        return FileFilter{std::string(format->filter_name), {std::string(format->name)}};
    return FileFilter{std::string(kOtherFormatFilter), {format_name}};
}

std::string with_format_extension(const std::string& name, const std::string& format_name) {
    const ExportFormat* format = find_format(format_name);
    if (format == nullptr) return name;
    const std::string suffix = "." + std::string(format->name);
    if (name.size() >= suffix.size() && text::ascii_lower(name.substr(name.size() - suffix.size())) == suffix) return name;
    return name + suffix;
}

std::string export_file_path(const std::string& chosen, const std::string& format_name) {
    if (find_format(format_name) != nullptr) return with_format_extension(chosen, format_name);
    std::string_view key = text::trim(format_name);
    while (!key.empty() && key.front() == '.') key.remove_prefix(1);
    if (key.empty()) return chosen;
    const std::string suffix = "." + text::ascii_lower(key);
    if (chosen.size() >= suffix.size() && text::ascii_lower(chosen.substr(chosen.size() - suffix.size())) == suffix)
        return chosen;
    return chosen + suffix;
}

bool is_direct_text_format(const std::string& format_name) {
    const ExportFormat* format = find_format(format_name);
    return format != nullptr && format->written_directly;
}

namespace {

std::string dialog_title_of(const SaveFileRequest& request) {
    if (!text::is_blank(request.dialog_title)) return request.dialog_title;
    std::string format = request.format_name;
    for (char& c : format)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return "Export transcript (" + format + ")";
}

// The path the user chose, with the format's extension. A name typed without it whose
// extended form names an existing file is put to the user again in the dialog.
std::optional<std::string> pick_export_path(Host& host, const SaveFileRequest& request) {
    constexpr int kAsksAtMost = 4;
    const std::string title = dialog_title_of(request);
    std::string suggested = with_format_extension(request.default_filename, request.format_name);
    std::error_code folder_ec;
    if (!request.start_folder.empty() && fs::is_directory(request.start_folder, folder_ec))
        suggested = (fs::path(request.start_folder) / suggested).string();
    for (int ask = 0; ask < kAsksAtMost; ++ask) {
        const auto picked = host.pick_save_file({export_filter(request.format_name)}, suggested, title);
        if (!picked) return std::nullopt;
        const std::string chosen = text::to_valid_utf8(*picked);
        const std::string extended = with_format_extension(chosen, request.format_name);
        std::error_code ec;
        if (extended == chosen || !fs::exists(fs::symlink_status(extended, ec))) return extended;
        suggested = extended;  // asked again in the folder the user chose
    }
    log::warn(log::kAppTarget, "Export not saved: no new name chosen for " + suggested);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> save_file(Host& host, const SaveFileRequest& request, std::string* failure) {
    const auto picked = pick_export_path(host, request);
    if (!picked) return std::nullopt;
    const std::string path = export_file_path(*picked, request.format_name);

    // Every format takes this one road to its file, whoever lays the document out.
    // The user chose this path in the dialog: a link of the user's own there is followed, as
    // the dialog showed it; one another user put into a folder both may write is refused.
    auto target = files::follow_own_links(path);
    if (!target) return save_failed(failure, "Failed to write file: " + target.error(), target.error());
    // Its folder is held from here on, also while the engine lays a document out, so that a
    // folder another user may rename takes no write through a link put at its name; a new
    // file takes the file's name: what lies there may be another user's file, or a second
    // name of a file they cannot write themselves, and is never opened (save in place a file
    // of the user's own in a folder the user may not write).
    int system_error = 0;
    auto folder = files::hold_folder(target.value().parent_path(), false, &system_error);
    if (!folder) {
        // A folder that cannot be opened fails as the write would: with the system's text.
        const std::string reason = system_error ? os_error_text(system_error) : folder.error();
        return save_failed(failure, "Failed to write file: " + reason, path + ": " + reason);
    }
    std::optional<std::string> document;
    if (!is_direct_text_format(request.format_name)) {
        document = document_from_engine(request, path, failure);
        if (!document) return std::nullopt;
    }
    if (Status written = files::write_atomic_at(folder.value().get(), target.value().filename().string(),
                                                document ? std::string_view(*document) : std::string_view(request.content));
        !written)
        return save_failed(failure, "Failed to write file: " + written.error(), path + ": " + written.error());
    return path;
}

bool write_text_file(const std::string& path, const std::string& content) {
    if (auto reason = refusal_reason(path)) {
        log::warn(log::kAppTarget, "[Voxloom] write_text_file blocked: path='" + path + "' reason=" + *reason);
        return false;
    }
    const fs::path target(path);
    // Missing folders are made; the folder is held as save_file holds it.
    auto folder = files::hold_folder(target.parent_path(), true);
    if (!folder) return false;
    return files::write_atomic_at(folder.value().get(), target.filename().string(), content).ok();
}

}  // namespace voxloom::app
