#pragma once
// POST /v1/audio/transcriptions: the multipart upload saved for the engine, one engine
// task through the worker, the transcript as text, SRT, WebVTT or JSON.
#include <filesystem>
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
std::string handle_transcription_request(const HttpRequestHead& head, std::string_view body,
                                         const ServeSettings& settings, TranscriptionWorker& worker);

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

// The model check of a transcription: nothing when `model` may be used, else the error
// text ("unknown model '{}'. Available: {}", the check's error, "model '{}' is not
// installed ({} file(s) missing). Run: voxl models pull {}").
std::optional<std::string> model_refusal(const std::string& model);

}  // namespace voxl::serve
