/*
 * Keeps each engine segment's JSON unchanged while writers read start, end and text through
 * accessors with defaults. segments_from_json and segments_to_json convert between the engine's
 * list and the segment vector.
 */
#include "common/transcript.h"

namespace voxloom {
namespace {

// Seconds in a segment member, when it is a number (integer or fraction).
std::optional<double> seconds_member(const Json& fields, const char* key) {
    // A segment that is not an object gives no seconds, so start_s is 0 and end_s is 2.
    if (!fields.is_object()) return std::nullopt;
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

}  // namespace

double TranscriptSegment::start_s() const { return seconds_member(fields, "start").value_or(0.0); }

double TranscriptSegment::end_s() const {
    if (const auto end = seconds_member(fields, "end")) return *end;
    // A missing end makes a two-second span: start 5.5 gives end 7.5.
    return start_s() + 2.0;
}

std::string TranscriptSegment::text() const { return json::string_member(fields, "text").value_or(""); }

std::vector<TranscriptSegment> segments_from_json(const Json& value) {
    std::vector<TranscriptSegment> segments;
    if (!value.is_array()) return segments;
    segments.reserve(value.size());
    for (const Json& element : value) segments.push_back(TranscriptSegment{element});
    return segments;
}

Json segments_to_json(const std::vector<TranscriptSegment>& segments) {
    Json list = Json::array();
    for (const TranscriptSegment& segment : segments) list.push_back(segment.fields);
    return list;
}

}  // namespace voxloom
