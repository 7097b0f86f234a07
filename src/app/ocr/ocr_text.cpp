/*
 * Parses the engine's progress lines into done, total and percent, turns a failed run's standard
 * error into one message for the page, and cuts a result Markdown file down to its display form.
 * The failure text tries the marker table first, then a traceback, then the first line. No
 * function keeps state; they share only the constant tables here, so they can be called in any
 * order.
 */
#include "app/ocr/ocr_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "app/support/housekeeping_text.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

using namespace voxloom::text;

// The trailing space is part of the word, so a trimmed "OCR_PROGRESS" alone (12 bytes) is refused
// before any number is read.
constexpr std::string_view kProgressWord = "OCR_PROGRESS ";

// Failure markers of the engine, the first one found in the error text winning: the rest of
// the marker's line (what failed and why, and where the details were logged) follows the
// marker's lead.
struct FailureRow {
    std::string_view marker;
    std::string_view lead;
};
// Rows are tried in array order, so when both markers appear OCR_DEPS_MISSING wins wherever each
// stands in the text.
constexpr FailureRow kFailureRows[] = {
    {"OCR_DEPS_MISSING:", "缺少 OCR 组件："},
    {"OCR_FAILED:", ""},
};
constexpr std::string_view kTracebackMarker = "Traceback";
constexpr std::size_t kShownDetailChars = 200;

// Lines the display form drops wherever they stand (tested on the trimmed line).
constexpr std::array<std::string_view, 5> kNoticePrefixes = {"> **免责声明", "- 文本来源：", "- 版式：", "- 声明：",
                                                            "## 段落"};

// std::from_chars refuses a leading '+', so one is dropped here while "++5" and "+-5" stay
// refused; trailing bytes such as "5x" and out-of-range values give nothing.
std::optional<std::int32_t> parse_int32(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (piece.empty() || piece.front() == '+' || piece.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }


}  // namespace

std::optional<OcrProgress> parse_ocr_progress(std::string_view line) {
    const std::string_view test = trim(line);
    if (test.size() < kProgressWord.size() || !starts_with(test, kProgressWord)) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = test.substr(kProgressWord.size());
    // Only the first two tokens are read, each ended by any Unicode white space decoded from
    // UTF-8; later tokens are ignored.
    while (pieces.size() < 2) {
        rest = trim_start(rest);
        if (rest.empty()) break;
        std::size_t end = 0;
        while (end < rest.size()) {
            std::size_t pos = end;
            const char32_t cp = decode_at(rest, pos);
            if (is_white_space(cp)) break;
            end = pos;
        }
        pieces.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // A missing number counts as 0, and a done count of 0 gives 0 percent as well.
    const std::int32_t done = pieces.size() > 0 ? parse_int32(pieces[0]).value_or(0) : 0;
    const std::int32_t total = pieces.size() > 1 ? parse_int32(pieces[1]).value_or(0) : 0;
    OcrProgress progress{done, total, 0};
    if (total > 0) {
        // Widened to 64 bits so done × 100 cannot overflow: done 3 of total 7 gives 300 / 7 = 42,
        // a negative done clamps to 0, done 9 of 7 to 100.
        const std::int64_t pct = static_cast<std::int64_t>(done) * 100 / total;
        progress.pct = static_cast<std::int32_t>(std::clamp<std::int64_t>(pct, 0, 100));
    }
    return progress;
}

std::filesystem::path ocr_error_log() { return engine_logs_dir() / "ocr_error.log"; }

std::string judge_ocr_failure(std::string_view stderr_text) {
    const std::string_view error = trim(stderr_text);
    for (const FailureRow& row : kFailureRows) {
        const std::size_t at = error.find(row.marker);
        if (at == std::string_view::npos) continue;
        std::string_view rest = error.substr(at + row.marker.size());
        // Only the rest of the marker's own line: "OCR_FAILED: model error\nmore" gives "OCR
        // 失败：model error".
        rest = trim(rest.substr(0, rest.find('\n')));
        if (rest.empty()) rest = "OCR 执行失败";
        return "OCR 失败：" + std::string(row.lead) + first_chars(rest, kShownDetailChars);
    }
    // Checked after the markers, so a marker line printed beside a traceback still gives its own
    // detail.
    if (error.find(kTracebackMarker) != std::string_view::npos) return "OCR 失败：OCR 执行失败（详细原因已写入日志）。";
    if (error.empty()) return "OCR 失败：OCR 执行失败";
    const std::string_view first_line = error.substr(0, error.find('\n'));
    return "OCR 失败：" + first_chars(first_line, kShownDetailChars);
}

std::string clean_ocr_markdown(std::string_view text) {
    const std::vector<std::string_view> lines = voxloom::text::split_lines(text);
    std::size_t first = 0;
    // Front matter counts only when the very first line is "---"; first becomes the index after
    // the closing "---".
    if (!lines.empty() && trim(lines[0]) == "---") {
        first = lines.size();  // an unclosed block takes every line
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (trim(lines[i]) == "---") {
                first = i + 1;
                break;
            }
    }
    std::vector<std::string_view> kept;
    bool title_removed = false;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view test = trim(lines[i]);
        // Only the first level-one heading goes; "## x" does not match "# " because its second
        // byte is '#'.
        if (!title_removed && starts_with(test, "# ")) {
            title_removed = true;
            continue;
        }
        if (std::any_of(kNoticePrefixes.begin(), kNoticePrefixes.end(),
                        [&](std::string_view prefix) { return starts_with(test, prefix); }))
            continue;
        // Kept lines are already trimmed at the end, so a blank after a kept blank is skipped,
        // shrinking each run to one.
        if (test.empty() && !kept.empty() && trim(kept.back()).empty()) continue;
        kept.push_back(trim_end(lines[i]));
    }
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) joined += '\n';
        joined += kept[i];
    }
    return std::string(trim(joined));
}

}  // namespace voxloom::app
