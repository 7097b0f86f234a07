/*
 * Splits transcript segments where the speaker changes and labels the text and the segments with
 * speakers from the engine's speaker turns. diarize_file fetches the turns. cut_at_speaker_changes
 * derives change times from them, checks that a segment's timed words spell exactly its text, cuts
 * at the word boundaries nearest each change, and gives each piece the speaker its words overlap
 * most. label_speakers and assign_speakers then prefer a segment's own `speaker` over the turn
 * that holds its start, so running the cut first lets the pieces keep their speakers.
 */
#include "voxl/transcribe/speaker_labels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "common/text.h"

namespace voxl {
namespace {

using voxloom::Json;

// A turn's `start` or `end` in seconds; 0 when it is missing or no number.
double turn_seconds(const Json& turn, const char* key) {
    // A non-object turn is read as 0 instead of being searched.
    if (!turn.is_object()) return 0.0;
    const auto it = turn.find(key);
    return it != turn.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The first turn whose half-open span [start, end) holds start_s. A turn with no times reads as 0
// to 0 and holds nothing. The fallback to front() needs a non-empty list, which both callers check
// first.
const Json& turn_at(const std::vector<Json>& turns, double start_s) {
    for (const Json& turn : turns)
        if (turn_seconds(turn, "start") <= start_s && start_s < turn_seconds(turn, "end")) return turn;
    return turns.front();
}

// The order matters: the first of these keys present in the reply is the one used.
constexpr const char* kTurnKeys[] = {"segments", "speaker_segments", "result"};

struct TimedWord {
    std::string text;
    double start = 0.0;
    double end = 0.0;
};

bool has_number(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number();
}

// The text's words joined by one blank.
std::string single_spaced(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        const std::size_t from = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        // A blank is added only between non-empty runs, so " a \t b " gives "a b".
        if (pos > from) out += (out.empty() ? "" : " ") + std::string(text.substr(from, pos - from));
    }
    return out;
}

// The segment's timed words when they are usable (see cut_at_speaker_changes).
std::optional<std::vector<TimedWord>> usable_words(const voxloom::TranscriptSegment& segment) {
    const auto it = segment.fields.find("words");
    // With fewer than two words there is no boundary to cut at.
    if (it == segment.fields.end() || !it->is_array() || it->size() < 2) return std::nullopt;
    std::vector<TimedWord> words;
    std::string spoken;
    for (const Json& word : *it) {
        const auto text = voxloom::json::string_member(word, "text");
        // One word without text or times rejects the whole segment.
        if (!text || voxloom::text::is_blank(*text) || !has_number(word, "start") || !has_number(word, "end"))
            return std::nullopt;
        words.push_back({std::string(voxloom::text::trim(*text)), word.at("start").get<double>(), word.at("end").get<double>()});
        spoken += (spoken.empty() ? "" : " ") + words.back().text;
    }
    // The comparison is against the segment text with spaces normalised, so the words "hi" and
    // "there" match " hi  there", and a cut never drops or adds text.
    if (spoken != single_spaced(segment.text())) return std::nullopt;
    return words;
}

// The times at which the speaker changes from one turn to the next.
std::vector<double> speaker_change_times(const std::vector<Json>& turns) {
    std::vector<const Json*> timed;
    for (const Json& turn : turns)
        if (turn.is_object() && has_number(turn, "start") && has_number(turn, "end")) timed.push_back(&turn);
    // The sort is stable, so turns with equal starts keep their input order.
    std::stable_sort(timed.begin(), timed.end(), [](const Json* a, const Json* b) {
        return turn_seconds(*a, "start") < turn_seconds(*b, "start");
    });
    std::vector<double> changes;
    for (std::size_t i = 1; i < timed.size(); ++i) {
        if (turn_speaker(*timed[i - 1]) == turn_speaker(*timed[i])) continue;
        const double before_end = turn_seconds(*timed[i - 1], "end");
        const double after_start = turn_seconds(*timed[i], "start");
        // For a gap, where A ends at 4.0 and B starts at 5.0, the change is at 4.5. For an
        // overlap, where A ends at 5.0 and B starts at 4.2, it is at 4.2.
        changes.push_back(after_start >= before_end ? (before_end + after_start) / 2 : after_start);
    }
    return changes;
}

// The indexes of the first word of every piece after the first, in order.
std::vector<std::size_t> word_cuts(const std::vector<TimedWord>& words, const std::vector<double>& changes) {
    std::vector<std::size_t> cuts;
    for (const double change : changes) {
        // Only changes strictly inside the span from the first word's start to the last word's end
        // can cut.
        if (change <= words.front().start || change >= words.back().end) continue;
        std::size_t best = 1;
        double best_distance = std::numeric_limits<double>::infinity();
        for (std::size_t k = 1; k < words.size(); ++k) {
            // Boundary k lies midway between word k-1's end and word k's start: an end of 1.0 and
            // a start of 1.4 give 1.2. Because the test is a strict <, a tie keeps the earlier k.
            // k starts at 1, so the first piece is never empty.
            const double distance = std::abs((words[k - 1].end + words[k].start) / 2 - change);
            if (distance < best_distance) {
                best = k;
                best_distance = distance;
            }
        }
        cuts.push_back(best);
    }
    // Sorting and deduplicating make the cuts ascending and single, so two changes near one
    // boundary give one cut and no piece is empty.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The speaker of the turn that overlaps [start, end] most; none without overlap.
std::optional<std::string> speaker_by_overlap(const std::vector<Json>& turns, double start, double end) {
    std::optional<std::string> best;
    double best_overlap = 0.0;
    for (const Json& turn : turns) {
        if (!turn.is_object() || !has_number(turn, "start") || !has_number(turn, "end")) continue;
        // Disjoint spans give an overlap of zero or less. Since the test is a strict >, they never
        // win, and ties keep the earlier turn.
        const double overlap = std::min(end, turn_seconds(turn, "end")) - std::max(start, turn_seconds(turn, "start"));
        if (overlap > best_overlap) {
            best_overlap = overlap;
            best = turn_speaker(turn);
        }
    }
    return best;
}

voxloom::TranscriptSegment piece_of(const voxloom::TranscriptSegment& segment, const std::vector<TimedWord>& words,
                                    std::size_t from, std::size_t to, bool first, bool last,
                                    const std::vector<Json>& turns) {
    // All of the segment's members are copied and then overwritten. If no turn overlaps, any
    // `speaker` the segment had stays.
    voxloom::TranscriptSegment piece{segment.fields};
    Json timed = Json::array();
    std::string text;
    for (std::size_t k = from; k < to; ++k) {
        timed.push_back(Json{{"text", words[k].text}, {"start", words[k].start}, {"end", words[k].end}});
        text += (text.empty() ? "" : " ") + words[k].text;
    }
    piece.fields["words"] = std::move(timed);
    piece.fields["text"] = text;
    // The outer pieces keep the segment's own start and end, so together the pieces cover the
    // segment's full span.
    piece.fields["start"] = first ? segment.start_s() : words[from].start;
    piece.fields["end"] = last ? segment.end_s() : words[to - 1].end;
    if (auto speaker = speaker_by_overlap(turns, words[from].start, words[to - 1].end)) piece.fields["speaker"] = *speaker;
    return piece;
}

}  // namespace

std::vector<voxloom::TranscriptSegment> cut_at_speaker_changes(const std::vector<voxloom::TranscriptSegment>& segments,
                                                              const std::vector<Json>& turns) {
    const std::vector<double> changes = speaker_change_times(turns);
    std::vector<voxloom::TranscriptSegment> out;
    for (const auto& segment : segments) {
        // Without any change of speaker, the words are not parsed at all.
        const auto words = changes.empty() ? std::nullopt : usable_words(segment);
        const std::vector<std::size_t> cuts = words ? word_cuts(*words, changes) : std::vector<std::size_t>{};
        if (cuts.empty()) {
            out.push_back(segment);
            continue;
        }
        // With 5 words and cuts {2,4}, bounds are 0,2,4,5, which gives the pieces [0,2), [2,4) and
        // [4,5).
        std::vector<std::size_t> bounds{0};
        bounds.insert(bounds.end(), cuts.begin(), cuts.end());
        bounds.push_back(words->size());
        for (std::size_t i = 1; i < bounds.size(); ++i)
            out.push_back(piece_of(segment, *words, bounds[i - 1], bounds[i], i == 1, i + 1 == bounds.size(), turns));
    }
    return out;
}

voxloom::Result<std::vector<Json>> diarize_file(const EngineEndpoint& engine, const std::string& audio_path,
                                                const VoxlTimings& timings) {
    auto sent = engine_request(engine, Json{{"command", "diarize_audio"}, {"audio_path", audio_path}}, timings);
    if (!sent) return voxloom::make_error(sent.error());
    const Json& reply = sent.value().value;
    // `success` must be exactly true; a missing member compares as null and fails.
    if (!reply.is_object() || reply.value("success", Json()) != Json(true))
        return voxloom::make_error(voxloom::json::string_member(reply, "error").value_or("diarization failed"));

    std::vector<Json> turns;
    for (const char* key : kTurnKeys) {
        const auto it = reply.find(key);
        if (it == reply.end()) continue;
        // A present key that is not a list ends the search with no turns.
        if (it->is_array()) turns.assign(it->begin(), it->end());
        break;  // the first key present decides, list or not
    }
    return turns;
}

std::string turn_speaker(const Json& turn) {
    // `speaker` wins over `label` even when it is empty.
    for (const char* key : {"speaker", "label"})
        if (auto name = voxloom::json::string_member(turn, key)) return *name;
    return "?";
}

std::string label_speakers(const std::string& text, const std::vector<voxloom::TranscriptSegment>& segments,
                           const std::vector<Json>& turns) {
    // Without turns, turn_at could not fall back, so the text is returned as it is.
    if (turns.empty()) return text;
    std::string result;
    std::string previous;
    bool any_line = false;
    for (const auto& segment : segments) {
        const std::string spoken = segment.text();
        const std::string words(voxloom::text::trim(spoken));
        if (words.empty()) continue;
        const auto own = voxloom::json::string_member(segment.fields, "speaker");
        const std::string speaker = own ? *own : turn_speaker(turn_at(turns, segment.start_s()));
        // any_line is needed because `previous` starts out empty and an empty speaker name would
        // otherwise match it.
        if (any_line && speaker == previous) {
            result += " " + words;
            continue;
        }
        if (!result.empty()) result += "\n";
        result += "[" + speaker + "] " + words;
        previous = speaker;
        any_line = true;
    }
    // When every segment was blank, the whole text goes to the first turn's speaker.
    if (!voxloom::text::is_blank(result)) return result;
    return "[" + turn_speaker(turns.front()) + "] " + text;
}

void assign_speakers(std::vector<voxloom::TranscriptSegment>& segments, const std::vector<Json>& turns) {
    if (turns.empty()) return;
    // Pieces from cut_at_speaker_changes already carry `speaker` and keep it.
    for (voxloom::TranscriptSegment& segment : segments)
        if (!voxloom::json::string_member(segment.fields, "speaker"))  // a cut piece knows its own
            segment.fields["speaker"] = turn_speaker(turn_at(turns, segment.start_s()));
}

}  // namespace voxl
