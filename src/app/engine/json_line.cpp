/*
 * Trims one output line and hands the rest to json::parse; blank lines skip parsing entirely.
 */
#include "app/engine/json_line.h"

#include "common/text.h"

namespace voxloom::app {

std::optional<Json> parse_json_line(std::string_view line) {
    const std::string_view content = text::trim(line);
    if (content.empty()) return std::nullopt;
    return json::parse(content);
}

}  // namespace voxloom::app
