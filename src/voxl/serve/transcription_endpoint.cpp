/*
 * Turns a multipart transcription upload into an HTTP response. handle_transcription_request finds
 * the boundary and the "file" part, then reads the optional model, format and language fields. It
 * saves the file through UploadFile, checks the model with model_refusal, and passes the file's
 * canonical path to the worker. Each upload is named
 * upload_<field>_<pid>_<nanoseconds>.<extension> and removed when its UploadFile is destroyed.
 * upload_owner reads the pid back out of such a name, so that remove_abandoned_uploads can delete
 * files left behind by processes that have ended.
 */
#include "voxl/serve/transcription_endpoint.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

#include "common/files.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/text.h"
#include "voxl/engine/engine_request.h"
#include "voxl/models/model_catalog.h"
#include "voxl/output/subtitle_writers.h"
#include "voxl/serve/http_response.h"
#include "voxl/serve/model_status.h"
#include "voxl/serve/multipart.h"
#include "voxl/transcribe/transcribe_job.h"

namespace voxl::serve {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;

// A clock reading before the epoch gives 0 rather than wrapping in the unsigned cast.
std::uint64_t nanoseconds_since_epoch() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
}

// A text field's trimmed value, when the form has a non-empty one.
std::optional<std::string> text_field(std::string_view body, std::string_view boundary, std::string_view name) {
    // A missing part, a value that is not UTF-8, or one that is blank after trimming all give
    // nullopt, so the caller's value_or default applies; for example, response_format "  " becomes
    // "json".
    const auto part = find_form_part(body, boundary, name);
    if (!part || !voxloom::text::is_valid_utf8(part->content)) return std::nullopt;
    const std::string_view value = voxloom::text::trim(part->content);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::string transcript_response(const voxloom::Transcript& transcript, const std::string& format,
                                const std::string& language) {
    // Any format other than text, srt or vtt gets the JSON body, json and verbose_json among them.
    if (format == "text") return http_response(200, "text/plain; charset=utf-8", transcript.text);
    if (format == "srt") return http_response(200, "text/plain; charset=utf-8", write_srt(transcript.segments, transcript.text));
    if (format == "vtt") return http_response(200, "text/vtt; charset=utf-8", write_vtt(transcript.segments, transcript.text));
    // The language recognised, which the engine reports, not the one the request named.
    const Json body = {{"duration", nullptr},
                       {"language", transcript.language.empty() ? language : transcript.language},
                       {"segments", voxloom::segments_to_json(transcript.segments)},
                       {"task", "transcribe"},
                       {"text", transcript.text}};
    return http_response(200, "application/json", voxloom::json::to_compact(body));
}

}  // namespace

UploadFile::UploadFile(fs::path path) : path_(std::move(path)), on_interrupt_(path_, path_.parent_path()) {}

UploadFile::~UploadFile() {
    std::error_code ec;
    // Only a file this object created is removed; a name lost to O_EXCL belongs to someone else
    // and is left alone.
    if (created_) fs::remove(path_, ec);
}

voxloom::Result<std::unique_ptr<UploadFile>> UploadFile::create(std::string_view content, const fs::path& folder,
                                                                std::string_view field, std::string_view extension) {
    // On EEXIST a new name with a fresh nanosecond stamp is tried; attempts 0 to 8 make nine tries
    // in all before the error is returned.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<UploadFile> upload(
            new UploadFile(folder / ("upload_" + upload_safe_text(field) + "_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(nanoseconds_since_epoch()) + "." + std::string(extension))));
        // O_EXCL and O_NOFOLLOW make the open fail rather than reuse an existing file or follow a
        // link placed at the name; mode 0600 keeps the file to its owner.
        const int fd = ::open(upload->path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 8) continue;
            return voxloom::make_error("cannot write upload: " + voxloom::os_error_text(errno));
        }
        // This is set before writing, so a failed write or close still removes the partial file
        // when the returned error drops the unique_ptr.
        upload->created_ = true;
        const voxloom::Status written = voxloom::files::write_all(fd, content);
        // errno from close is captured at once; a write error, if any, is the one reported first.
        const int close_errno = ::close(fd) == 0 ? 0 : errno;
        if (!written) return voxloom::make_error("cannot write upload: " + written.error());
        if (close_errno != 0) return voxloom::make_error("cannot write upload: " + voxloom::os_error_text(close_errno));
        return upload;
    }
}

// The name is parsed from its right end, so a field containing underscores still works; for
// example, "upload_a_b_4242_99.wav" gives the stem "upload_a_b_4242_99", nanoseconds "99" and pid
// "4242".
std::optional<pid_t> upload_owner(std::string_view file_name) {
    if (!file_name.starts_with("upload_")) return std::nullopt;
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view stem = file_name.substr(0, dot);
    const std::size_t ns_start = stem.rfind('_');
    // ns_start of 0 would make ns_start - 1 wrap around, so it is rejected here.
    if (ns_start == std::string_view::npos || ns_start == 0) return std::nullopt;
    const std::size_t pid_start = stem.rfind('_', ns_start - 1);
    if (pid_start == std::string_view::npos) return std::nullopt;
    const auto all_digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid_text = stem.substr(pid_start + 1, ns_start - pid_start - 1);
    if (!all_digits(pid_text) || !all_digits(stem.substr(ns_start + 1))) return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    // A pid too large for pid_t makes from_chars report an error, and 0 is refused; both give
    // nullopt.
    if (error != std::errc() || pid <= 0) return std::nullopt;
    return pid;
}

std::size_t remove_abandoned_uploads(const fs::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    // An unreadable folder leaves the iterator at its end, so nothing is removed and 0 is
    // returned.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code status_error;
        // is_regular_file follows links, so the is_symlink test is what keeps a link to a regular
        // file from being removed.
        if (!entry.is_regular_file(status_error) || entry.is_symlink(status_error)) continue;
        const auto owner = upload_owner(entry.path().filename().string());
        // Files of this process and files whose owner is still running are kept.
        if (!owner || *owner == ::getpid() || !voxloom::files::process_gone(*owner)) continue;
        std::error_code remove_error;
        if (fs::remove(entry.path(), remove_error)) ++removed;
    }
    return removed;
}

// Returns the refusal response, or nullopt when the model may run. An unknown key gives 500 with
// the list of speech models, a check that ran out of time gives a busy answer, and a failed check
// or missing files give 500.
std::optional<std::string> model_refusal(const std::string& model, const ServeSettings& settings) {
    bool known = false;
    std::string keys;
    for (const auto& entry : MODEL_CATALOG) {
        if (!entry.speech) continue;
        known = known || entry.key == model;
        // Every speech key is collected, even after a match, so that the error message lists all
        // of them.
        keys += (keys.empty() ? "" : ", ") + std::string(entry.key);
    }
    if (!known) return api_error_response(500, "unknown model '" + echoed_text(model) + "'. Available: " + keys);
    const auto check = checked_model(model, settings);
    if (ran_out_of_time(check))
        return busy_response("could not check in time whether model '" + model + "' is installed; try again later");
    if (!check) return api_error_response(500, check.error());
    if (!check.value().installed)
        return api_error_response(500, "model '" + model + "' is not installed (" +
                                           std::to_string(check.value().missing.size()) +
                                           " file(s) missing). Run: voxl models pull " + model);
    return std::nullopt;
}

std::string handle_transcription_request(const HttpRequestHead& head, std::string_view body,
                                         const ServeSettings& settings, TranscriptionWorker& worker,
                                         const std::function<bool()>& caller_gone) {
    const auto boundary = multipart_boundary(header_value(head.headers, "content-type").value_or(""));
    if (!boundary) return api_error_response(400, "expected multipart/form-data with a boundary");
    const auto file_part = find_form_part(body, *boundary, "file");
    if (!file_part) return api_error_response(400, "missing required field 'file'");

    std::string model = text_field(body, *boundary, "model").value_or(settings.default_model);
    std::string format = text_field(body, *boundary, "response_format").value_or("json");
    // A language named by the request is passed on for it alone.
    std::string language = text_field(body, *boundary, "language").value_or(settings.language);

    // The upload is saved before the model is checked. Its file lives as long as `saved`, so it is
    // removed on every return below, including after the transcript is written.
    auto saved = UploadFile::create(file_part->content, settings.upload_folder, "file",
                                    upload_extension(file_part->filename));
    if (!saved) return api_error_response(400, saved.error());
    const UploadFile& upload = *saved.value();

    if (auto refusal = model_refusal(model, settings)) return *refusal;
    std::error_code ec;
    // Resolves links and relative parts before the engine opens the path; the path string is made
    // valid UTF-8 for the job.
    const fs::path canonical = fs::canonical(upload.path(), ec);
    if (ec) return api_error_response(500, "cannot resolve uploaded file: " + voxloom::os_error_text(ec));

    auto transcript = worker.transcribe(
        TranscriptionJob{voxloom::text::to_valid_utf8(canonical.string()), std::move(model), language}, caller_gone);
    // An empty outer result is answered as busy. An engine error is answered as busy only when
    // is_engine_busy_error says so, and as 500 otherwise.
    if (!transcript) return busy_response("too many transcriptions waiting; try again later");
    if (!*transcript)
        return is_engine_busy_error(transcript->error()) ? busy_response(transcript->error())
                                                         : api_error_response(500, transcript->error());
    return transcript_response(transcript->value(), format, language);
}

}  // namespace voxl::serve
