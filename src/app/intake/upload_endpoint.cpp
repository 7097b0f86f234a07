/*
 * Answers one request on the upload channel. A request whose Origin is not exactly the app's own
 * gets a bare 403. After that, OPTIONS gets the preflight headers, and any method other than POST
 * gets a 405. For a POST, the name, upload id and tail flag are parsed from the query and
 * validated, and the chunk goes to store_upload_chunk. Its outcome becomes a JSON reply: progress,
 * the finished file's path, or an error status. Every reply except the refused-origin one carries
 * the access-control headers.
 */
#include "app/intake/upload_endpoint.h"

#include <exception>
#include <optional>

#include "app/core/app_origin.h"
#include "app/intake/dropped_files.h"
#include "common/json.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::string_view kAllowedMethods = "POST, OPTIONS";
constexpr std::string_view kAllowedHeaders = "Content-Type";

// `name` is optional so that a missing key (a 400) differs from an empty value; an empty
// `upload_id` means none was given.
struct ChunkQuery {
    std::optional<std::string> name;
    std::string upload_id;
    bool tail = false;
};

// Keys compare byte for byte and undecoded; a later key replaces an earlier one.
ChunkQuery parse_query(std::string_view uri) {
    // For example, "?name=a%20b.mp3&tail=1" gives name "a b.mp3" and tail true. A bare "tail", or
    // "tail=true", leaves tail false, and an empty piece from "&&" matches no key.
    ChunkQuery query;
    const auto mark = uri.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = uri.substr(mark + 1);
    for (;;) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        const std::string_view key = piece.substr(0, eq);
        // A piece without "=" has an empty value; for "name" this still sets `name`, to the empty
        // text.
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        if (key == "name") query.name = decode_query_value(value);
        else if (key == "upload") query.upload_id = decode_query_value(value);
        else if (key == "tail") query.tail = eq != std::string_view::npos && value == "1";
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return query;
}

// The match ignores ASCII letter case. If two keys differ only in case, the first in the map's
// byte order wins.
std::optional<std::string> header(const UploadRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers)
        if (text::ascii_lower(key) == text::ascii_lower(name)) return value;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> access_control_headers() {
    return {{"Access-Control-Allow-Origin", std::string(kAppOrigin)},
            {"Access-Control-Allow-Headers", std::string(kAllowedHeaders)},
            {"Access-Control-Allow-Methods", std::string(kAllowedMethods)}};
}

UploadResponse json_response(std::uint16_t status, const Json& body) {
    UploadResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    for (auto& pair : access_control_headers()) response.headers.push_back(std::move(pair));
    response.body = json::to_compact(body);
    return response;
}

UploadResponse error_response(std::uint16_t status, const std::string& message) {
    return json_response(status, Json{{"error", message}});
}

// Status of each storage failure.
std::uint16_t status_of(ChunkFailure kind) {
    // Folder, open, write and rename failures are the server's (500); size limits give 413; a
    // refused chunk gives 409. A kind not in the table also gets 500.
    static constexpr struct {
        ChunkFailure kind;
        std::uint16_t status;
    } kStatuses[] = {
        {ChunkFailure::Folder, 500},        {ChunkFailure::Open, 500},
        {ChunkFailure::Write, 500},         {ChunkFailure::Rename, 500},
        {ChunkFailure::ChunkTooLarge, 413}, {ChunkFailure::FileTooLarge, 413},
        {ChunkFailure::Refused, 409},
    };
    for (const auto& row : kStatuses)
        if (row.kind == kind) return row.status;
    return 500;
}

UploadResponse store_chunk(const UploadRequest& request, const UploadLimits& limits) {
    const ChunkQuery query = parse_query(request.uri);
    if (!query.name) return error_response(400, "缺少 name 参数");
    const auto name = sanitize_file_name(*query.name);
    if (!name) return error_response(400, "非法文件名: " + *query.name);
    // The upload id is optional and is checked only when one is given.
    if (!query.upload_id.empty() && !is_valid_upload_id(query.upload_id))
        return error_response(400, "非法上传标识: " + query.upload_id);
    // An empty body is accepted only on the tail chunk, where it closes the upload without adding
    // bytes.
    if (request.body.empty() && !query.tail) return error_response(400, "空分块");

    auto outcome = store_upload_chunk(UploadChunk{*name, query.upload_id, request.body, query.tail}, limits);
    // The outcome holds either a ChunkError or a ChunkStored, so the std::get after this check
    // cannot fail.
    if (const auto* error = std::get_if<ChunkError>(&outcome)) return error_response(status_of(error->kind), error->message);
    const auto& stored = std::get<ChunkStored>(outcome);
    // With no final path, more chunks are expected; the reply reports this chunk's bytes and the
    // total written so far.
    if (!stored.final_path)
        return json_response(200, Json{{"chunk", stored.chunk_bytes}, {"done", false}, {"written", stored.written}});
    // The stored path's bytes are made valid UTF-8 for the JSON reply and the log, with ill-formed
    // sequences replaced.
    const std::string path = text::to_valid_utf8(stored.final_path->native());
    log::info(log::kAppTarget, "[Voxloom][Upload] done: " + path + " (" + std::to_string(stored.written) + " bytes)");
    return json_response(200, Json{{"done", true}, {"path", path}, {"size", stored.written}});
}

}  // namespace

// Percent-decoding comes first, so the bytes it produces are repaired to valid UTF-8 as well.
std::string decode_query_value(std::string_view value) { return text::to_valid_utf8(text::percent_decode(value)); }

UploadResponse handle_upload_request(const UploadRequest& request, const UploadLimits& limits) {
    log::info(log::kAppTarget, "[Voxloom][Upload] " + request.method + " " + request.uri + " body=" +
                                   std::to_string(request.body.size()) + " bytes");
    const auto origin = header(request, "Origin");
    // A missing Origin is an empty optional and never equals the app's origin; the comparison is
    // exact and case-sensitive.
    if (origin != std::optional<std::string>(std::string(kAppOrigin))) {
        // No access-control headers: another origin learns nothing from the reply.
        UploadResponse refused;
        refused.status = 403;
        refused.headers = {{"Content-Type", "application/json"}};
        refused.body = json::to_compact(Json{{"error", "来源不被允许: " + text::to_valid_utf8(origin.value_or(""))}});
        return refused;
    }
    // The preflight keeps the default status 200 and an empty body.
    if (request.method == "OPTIONS") {
        UploadResponse preflight;
        preflight.headers = access_control_headers();
        return preflight;
    }
    if (request.method != "POST") return error_response(405, "只接受 POST 请求");
    // The shell calls this on a thread of its own: nothing may escape it.
    try {
        // Any std::exception from parsing or storage becomes a logged 500 carrying its message.
        return store_chunk(request, limits);
    } catch (const std::exception& e) {
        log::error(log::kAppTarget, std::string("[Voxloom][Upload] request failed: ") + e.what());
        return error_response(500, std::string("上传失败: ") + e.what());
    }
}

}  // namespace voxloom::app
