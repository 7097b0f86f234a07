#pragma once
// POST /v1/audio/transcriptions: the multipart upload saved for the engine, one engine
// task through the worker, the transcript as text, SRT, WebVTT or JSON.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "voxl/serve/http_head.h"
#include "voxl/serve/serve_settings.h"
#include "voxl/serve/transcription_worker.h"

namespace voxl::serve {

// The response (bytes) to one transcription request whose body has been read.
std::string handle_transcription_request(const HttpRequestHead& head, std::string_view body,
                                         const ServeSettings& settings, TranscriptionWorker& worker);

// Writes `content` to a new file "upload_{field}_{pid}_{ns}.{extension}" in `folder`:
// created exclusively (never an existing file, never through a link), readable by the
// user alone. Error: "cannot write upload: {}".
voxloom::Result<std::filesystem::path> save_upload(std::string_view content, const std::filesystem::path& folder,
                                                   std::string_view field, std::string_view extension);

// The model check of a transcription: nothing when `model` may be used, else the error
// text ("unknown model '{}'. Available: {}", the check's error, "model '{}' is not
// installed ({} file(s) missing). Run: voxl models pull {}").
std::optional<std::string> model_refusal(const std::string& model);

}  // namespace voxl::serve
