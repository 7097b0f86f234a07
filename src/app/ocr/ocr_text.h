#pragma once
// The texts of an OCR run: its progress lines, the judging of a failed run from what the
// engine wrote on standard error, and the display form of a result file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace voxloom::app {

// One progress line "OCR_PROGRESS <done> <total>" as the event "ocr-progress" carries it.
struct OcrProgress {
    std::int32_t done = 0;
    std::int32_t total = 0;
    std::int32_t pct = 0;  // done × 100 / total, clamped to 0..100; 0 without a total
};

// The progress of a standard-error line, or nothing when it is not a progress line (the
// trimmed line must begin with "OCR_PROGRESS " and be at least 13 bytes long). A number
// that is missing or does not parse as a whole signed 32-bit integer counts as 0.
std::optional<OcrProgress> parse_ocr_progress(std::string_view line);

// The whole error text of a failed run ("OCR 失败：" and the detail) from the engine's
// standard error without its progress lines: for OCR_DEPS_MISSING "缺少 OCR 组件：" and
// what is missing, for OCR_FAILED what failed and why (with the log the engine names), each
// the rest of the marker's line cut to 200 characters; the logged-details text for a
// traceback; else the first line cut to 200 characters ("OCR 执行失败" when empty).
std::string judge_ocr_failure(std::string_view stderr_text);

// Where the OCR script writes the details of a failure: ocr_error.log in the engine's logs
// folder (engine_logs_dir of app/support).
std::filesystem::path ocr_error_log();

// A result file in display form: without its front matter, its first title, the notice
// lines and the section headings, runs of blank lines shrunk to one, trimmed.
std::string clean_ocr_markdown(std::string_view text);

}  // namespace voxloom::app
