/*
 * Holds the drop path from the window and the page into the upload folder. sanitize_file_name is
 * the one gate every name passes, both here and in other files that take names from the page.
 * on_drag_drop only logs Enter, Over and Leave, and for a Drop it passes the paths through
 * paths_for_page before emitting them. save_dropped_file stores a whole base64 payload in one
 * call. save_dropped_chunk decodes the name from a token and hands each raw chunk to
 * store_upload_chunk, which answers with either an error or the progress so far.
 */
#include "app/intake/dropped_files.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "app/core/host.h"
#include "app/intake/untaken_names.h"
#include "common/base64.h"
#include "common/files.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::string_view kForbiddenNameCharacters = "\"*:<>?|";

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Every separator ends a piece, so empty pieces come from leading, doubled or trailing separators:
// "a//b/" gives "a", "", "b", "", and an empty name gives one empty piece.
std::vector<std::string_view> split_components(std::string_view name) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || is_separator(name[i])) {
            pieces.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// `["a", "b"]`, each item quoted with backslashes and quotes escaped.
std::string quoted_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        for (char c : items[i]) {
            if (c == '\\' || c == '"') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "]";
}

std::string position_text(const DragDropEvent& event) {
    return "(" + std::to_string(std::llround(event.x)) + "," + std::to_string(std::llround(event.y)) + ")";
}

// A header value as the first chunk's log line shows it: "<bin>" unless every byte is a
// tab or printable ASCII.
std::string loggable_header_value(const std::string& value) {
    // A single byte outside tab and 0x20-0x7E turns the whole value into "<bin>", so any UTF-8
    // header value is logged that way.
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return "<bin>";
    }
    return value;
}

std::atomic<bool> g_chunk_headers_logged{false};

void log_first_chunk_headers(const std::map<std::string, std::string>& headers) {
    // exchange returns the earlier value, so only the first caller logs, even when calls race
    // across threads.
    if (g_chunk_headers_logged.exchange(true)) return;
    std::vector<std::string> items;
    for (const auto& [name, value] : headers) items.push_back(name + "=" + loggable_header_value(value));
    log::info(log::kAppTarget, "[Voxloom][DnD] save_dropped_chunk headers: " + quoted_list(items));
}

}  // namespace

std::optional<std::string> sanitize_file_name(std::string_view name) {
    // A ":" anywhere is refused before splitting, so drive-letter paths such as "C:\x" never pass.
    if (name.find(':') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> pieces = split_components(name);
    std::size_t first = 0;
    // "\\server\share" (and "\\?\x", "\\.\x") is a prefix: its two names are not file names.
    if (name.size() >= 2 && is_separator(name[0]) && is_separator(name[1])) first = std::min<std::size_t>(4, pieces.size());
    std::optional<std::string_view> last;
    for (std::size_t i = first; i < pieces.size(); ++i)
        if (!pieces[i].empty() && pieces[i] != ".") last = pieces[i];
    if (!last || *last == "..") return std::nullopt;

    for (std::size_t pos = 0; pos < last->size();) {
        const char32_t cp = text::decode_at(*last, pos);
        if (text::is_control(cp)) return std::nullopt;
        // Only ASCII code points are compared with the forbidden list, while control characters
        // are refused at any code point.
        if (cp < 0x80 && kForbiddenNameCharacters.find(static_cast<char>(cp)) != std::string_view::npos)
            return std::nullopt;
    }
    return std::string(*last);
}

void on_drag_drop(Host& host, const DragDropEvent& event) {
    using Kind = DragDropEvent::Kind;
    switch (event.kind) {
        case Kind::Enter:
            log::info(log::kAppTarget, "[Voxloom][DnD] Enter: paths=" + quoted_list(event.paths) +
                                           " pos=" + position_text(event));
            return;
        case Kind::Over:
            log::debug(log::kAppTarget, "[Voxloom][DnD] Over pos=" + position_text(event));
            return;
        case Kind::Leave:
            log::info(log::kAppTarget, "[Voxloom][DnD] Leave");
            return;
        case Kind::Drop:
            break;
    }
    log::info(log::kAppTarget, "[Voxloom][DnD] Drop: paths=" + quoted_list(event.paths) + " pos=" + position_text(event));
    if (event.paths.empty()) {
        log::warn(log::kAppTarget, "[Voxloom][DnD] Drop with EMPTY paths");
        return;
    }
    // A file whose name the page cannot hold is named to the user instead of passed on.
    const std::vector<std::string> texts = paths_for_page(host, event.paths);
    // When paths_for_page keeps no path, nothing is emitted.
    if (texts.empty()) return;
    log::info(log::kAppTarget, "[Voxloom][DnD] Drop " + std::to_string(texts.size()) + " path(s): " + quoted_list(texts));
    // The host queues events until the page listens, so an emit cannot fail here.
    host.emit_event("files-dropped", Json(texts));
    log::info(log::kAppTarget, "[Voxloom][DnD] emitted 'files-dropped' ok (" + std::to_string(texts.size()) + " paths)");
    // The single-path event always carries the first kept path, so it is sent after the list and
    // never for an empty list.
    host.emit_event("file-dropped", Json(texts.front()));
}

void forget_logged_chunk_headers_for_tests() { g_chunk_headers_logged.store(false); }

std::optional<std::string> save_dropped_file(const std::string& file_name, const std::string& base64_data,
                                             const DroppedFileLimits& limits) {
    const auto name = sanitize_file_name(file_name);
    if (!name) return std::nullopt;
    // The text is measured before decoding, so an oversized payload is refused without building
    // its decoded bytes.
    if (base64_data.size() > limits.max_base64_bytes) {
        log::warn(log::kAppTarget, "[Voxloom] save_dropped_file rejected: base64 too large (" +
                                       std::to_string(base64_data.size()) + " bytes)");
        return std::nullopt;
    }
    auto folder = upload_folder();
    if (!folder) return std::nullopt;
    // Decoded before anything is written, so bad text leaves a file of that name untouched.
    auto bytes = base64::decode_standard(base64_data);
    if (!bytes) return std::nullopt;
    const fs::path path = folder.value() / *name;
    // The lock for this path is held through the write, so two saves of the same name in this
    // process take turns.
    std::lock_guard guard(files::lock_for(path));
    // Written beside the final name and renamed over it: the file is whole or not there.
    if (!files::write_atomic(path, bytes.value(), 0600)) return std::nullopt;
    return files::path_text(path);
}

Result<Json> save_dropped_chunk(const DroppedChunkCall& call, const UploadLimits& limits) {
    log_first_chunk_headers(call.headers);
    auto decoded = base64::decode_url_unpadded(call.file_token);
    if (!decoded) return make_error("文件名解码失败: " + decoded.error());
    // The name is made valid UTF-8 before it is checked, so the refusal text below can always
    // carry it.
    const std::string name = text::to_valid_utf8(decoded.value());
    const auto safe_name = sanitize_file_name(name);
    if (!safe_name) return make_error("非法文件名: " + name);
    // Only "1" after trimming marks the last chunk. "0", an empty tail or "true" all leave the
    // upload open.
    const bool last = text::trim(call.tail) == "1";
    // A call that carried JSON arguments has no raw body and is refused, whatever the token and
    // tail say.
    if (!call.raw_body) return make_error("需要以原始字节体发送分块内容");

    auto outcome = store_upload_chunk(UploadChunk{*safe_name, "", *call.raw_body, last}, limits);
    if (const auto* error = std::get_if<ChunkError>(&outcome)) return make_error(error->message);
    const auto& stored = std::get<ChunkStored>(outcome);
    // Without a final path the upload is not finished yet: the reply gives this chunk's size and
    // the running total written.
    if (!stored.final_path)
        return Json{{"chunk", stored.chunk_bytes}, {"done", false}, {"written", stored.written}};
    const std::string path = files::path_text(*stored.final_path);
    log::info(log::kAppTarget, "[Voxloom][DnD] save_dropped_chunk done: " + path + " (" + std::to_string(stored.written) + " bytes)");
    return Json{{"done", true}, {"path", path}, {"size", stored.written}};
}

}  // namespace voxloom::app
