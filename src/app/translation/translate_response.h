#pragma once
// The translation server's reply, read strictly: every member optional (missing or null is
// absent), but a member of the wrong type, a known member given twice, a `final` without
// its `text`, trailing data after the object or nesting deeper than 128 levels make the
// whole reply unreadable. Unknown members are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

struct FinalText {
    std::string text;
};

struct TranslateResponse {
    std::optional<bool> success;
    std::optional<std::int64_t> task_id;
    std::optional<bool> done;
    std::optional<std::int32_t> progress;  // percent
    std::optional<std::vector<std::string>> chunks;
    std::optional<FinalText> final_text;  // `final` on the wire
    std::optional<std::string> error;
    std::optional<std::int64_t> failed_blocks;
    std::optional<std::int64_t> block_done;
    std::optional<std::int64_t> block_total;
    std::optional<std::string> partial_error;
    std::optional<std::string> detail;
    std::optional<std::vector<std::string>> models;
    std::optional<bool> tail_truncated;
    // Blocks of an ended correction that kept their text: the service's answer was cut
    // short or strayed too far from the text, so the fail-safe did not use it.
    std::optional<std::int64_t> kept_blocks;

    // The poll reply for the page: all 15 members in the order above, null when absent,
    // `final` as {"text": ...}.
    OrderedJson to_poll_json() const;
};

// Reads one reply text (no line feed; white space around the object allowed). The error is
// a description of the fault, such as "duplicate member `done`" or "`progress` must be a
// 32-bit integer".
Result<TranslateResponse> read_translate_response(std::string_view text);

}  // namespace voxloom::app
