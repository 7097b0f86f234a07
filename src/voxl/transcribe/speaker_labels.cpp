#include "voxl/transcribe/speaker_labels.h"

#include "common/text.h"

namespace voxl {
namespace {

using voxloom::Json;

// A turn's `start` or `end` in seconds; 0 when it is missing or no number.
double turn_seconds(const Json& turn, const char* key) {
    if (!turn.is_object()) return 0.0;
    const auto it = turn.find(key);
    return it != turn.end() && it->is_number() ? it->get<double>() : 0.0;
}

const Json& turn_at(const std::vector<Json>& turns, double start_s) {
    for (const Json& turn : turns)
        if (turn_seconds(turn, "start") <= start_s && start_s < turn_seconds(turn, "end")) return turn;
    return turns.front();
}

constexpr const char* kTurnKeys[] = {"segments", "speaker_segments", "result"};

}  // namespace

voxloom::Result<std::vector<Json>> diarize_file(const EngineEndpoint& engine, const std::string& audio_path,
                                                const VoxlTimings& timings) {
    auto sent = engine_request(engine, Json{{"command", "diarize_audio"}, {"audio_path", audio_path}}, timings);
    if (!sent) return voxloom::make_error(sent.error());
    const Json& reply = sent.value().value;
    if (!reply.is_object() || reply.value("success", Json()) != Json(true))
        return voxloom::make_error(voxloom::json::string_member(reply, "error").value_or("diarization failed"));

    std::vector<Json> turns;
    for (const char* key : kTurnKeys) {
        const auto it = reply.find(key);
        if (it == reply.end()) continue;
        if (it->is_array()) turns.assign(it->begin(), it->end());
        break;  // the first key present decides, list or not
    }
    return turns;
}

std::string turn_speaker(const Json& turn) {
    for (const char* key : {"speaker", "label"})
        if (auto name = voxloom::json::string_member(turn, key)) return *name;
    return "?";
}

std::string label_speakers(const std::string& text, const std::vector<voxloom::TranscriptSegment>& segments,
                           const std::vector<Json>& turns) {
    if (turns.empty()) return text;
    std::string result;
    std::string previous;
    bool any_line = false;
    for (const auto& segment : segments) {
        const std::string words(voxloom::text::trim(segment.text()));
        if (words.empty()) continue;
        const std::string speaker = turn_speaker(turn_at(turns, segment.start_s()));
        if (any_line && speaker == previous) {
            result += " " + words;
            continue;
        }
        if (!result.empty()) result += "\n";
        result += "[" + speaker + "] " + words;
        previous = speaker;
        any_line = true;
    }
    if (!voxloom::text::is_blank(result)) return result;
    return "[" + turn_speaker(turns.front()) + "] " + text;
}

void assign_speakers(std::vector<voxloom::TranscriptSegment>& segments, const std::vector<Json>& turns) {
    if (turns.empty()) return;
    for (voxloom::TranscriptSegment& segment : segments)
        segment.fields["speaker"] = turn_speaker(turn_at(turns, segment.start_s()));
}

}  // namespace voxl
