#pragma once
// POST /v1/audio/transcriptions: the multipart upload saved for the engine, one engine
// task through the worker, the transcript as text, SRT, WebVTT or JSON.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "voxl/console/interrupt_cleanup.h"
#include "voxl/serve/http_head.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl::serve {

// The response (bytes) to one transcription request whose body has been read.
// `caller_gone` tells whether the client hung up meanwhile (its transcription is then
// given up).
std::string handle_transcription_request(const HttpRequestHead& head, std::string_view body,
                                         const ServeSettings& settings, TranscriptionWorker& worker,
                                         const std::function<bool()>& caller_gone = {});

// One saved upload, "upload_{field}_{pid}_{ns}.{extension}" in the upload folder: created
// exclusively (never an existing file, never through a link), readable by the user alone,
// and removed when the object ends, or when an interrupt ends the server first.
class UploadFile {
public:
    // Writes `content` to a new upload file. Error: "cannot write upload: {}".
    static voxloom::Result<std::unique_ptr<UploadFile>> create(std::string_view content,
                                                               const std::filesystem::path& folder,
                                                               std::string_view field, std::string_view extension);
    ~UploadFile();
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    explicit UploadFile(std::filesystem::path path);
    std::filesystem::path path_;
    // Set once the file is ours: a name that was taken already is never removed.
    bool created_ = false;
    // Registered before the file exists, so no moment is left uncovered.
    InterruptRemovesClip on_interrupt_;
};

// Removes the uploads that servers which ended without their clean-up (killed outright)
// left in `folder`: regular files named as above whose process id no longer runs. Links
// and other files are left alone. Answers how many were removed.
std::size_t remove_abandoned_uploads(const std::filesystem::path& folder);

// The process id in an upload's file name, when the name has the upload form.
std::optional<pid_t> upload_owner(std::string_view file_name);

// The model check of a transcription: nothing when `model` may be used, else the response
// that refuses it: 500 with "unknown model '{}'. Available: {}", the check's error or
// "model '{}' is not installed ({} file(s) missing). Run: voxl models pull {}"; a check that
// ran out of time with no earlier answer to stand for it gets a busy_response (503,
// Retry-After) "could not check in time whether model '{}' is installed; try again later".
std::optional<std::string> model_refusal(const std::string& model, const ServeSettings& settings);

}  // namespace voxl::serve
