#pragma once
// The transcript of one recognised input: the model between the speech engine and every
// output (files, standard output, exports).
#include <string>
#include <vector>

#include "common/json.h"

namespace voxloom {

// One segment object exactly as the engine sent it. It is kept unchanged and written back
// unchanged into JSON outputs, whatever keys it holds; the writers read three of them.
struct TranscriptSegment {
    Json fields = Json::object();

    // `start` in seconds when it is a number, else 0.
    double start_s() const;
    // `end` in seconds when it is a number, else start_s() + 2.
    double end_s() const;
    // `text` when it is a string, else empty.
    std::string text() const;
};

struct Transcript {
    // The whole transcript; after speaker labelling, the labelled text.
    std::string text;
    // The engine's segments in the engine's order; may be empty.
    std::vector<TranscriptSegment> segments;
    // The language recognised, as the engine reported it (its models may hear one language
    // only, whatever a job asks for); the language asked for when the engine reported none.
    std::string language;
};

// Segments from the engine's `segments` value: one per element of a list (elements kept
// as they are); nothing for any other value.
std::vector<TranscriptSegment> segments_from_json(const Json& value);
// The segments as one JSON list, for writing back.
Json segments_to_json(const std::vector<TranscriptSegment>& segments);

}  // namespace voxloom
