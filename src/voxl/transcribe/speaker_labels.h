#pragma once
// Who said what: speaker turns from the speech engine, and the transcript text rebuilt as
// speaker-labelled lines ("[SPEAKER_00] hello there\n[SPEAKER_01] hi").
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "common/transcript.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

// The engine's speaker turns for `audio_path` (the path sent with `transcribe`): objects
// with `start` and `end` in seconds and the name in `speaker` or `label`. With `success`
// true they are the first present of `segments`, `speaker_segments` and `result` when
// that is a list (none otherwise). Errors: the request's own; the reply's `error` text
// (even an empty one), else "diarization failed".
voxloom::Result<std::vector<voxloom::Json>> diarize_file(const EngineEndpoint& engine, const std::string& audio_path,
                                                         const VoxlTimings& timings = voxl_timings());

// The speaker of a turn: its `speaker` when that is a text (an empty one counts), else its
// `label` when that is a text, else "?".
std::string turn_speaker(const voxloom::Json& turn);

// The segments cut where the speaker changes inside one of them: a segment whose `words`
// (objects with a non-blank `text` and numeric `start` and `end`) make exactly its words
// is cut, for each change of speaker between two turns that falls within its words, at
// the word boundary nearest the change. A change lies in the middle of the gap between
// the two turns, or at the later start where they overlap. Each piece keeps the segment's
// other members and gets its words, their text, times from its first to its last word
// (the segment's own start and end at the outer edges) and, as `speaker`, the speaker of
// the turn its words overlap most. Other segments stay as they are.
std::vector<voxloom::TranscriptSegment> cut_at_speaker_changes(const std::vector<voxloom::TranscriptSegment>& segments,
                                                              const std::vector<voxloom::Json>& turns);

// The text with speaker labels. Without turns: `text` unchanged. Otherwise each segment
// with text (trimmed) goes to its own `speaker` when that is a text, else to the first turn
// that holds its start (turn start <= start < turn end), or to the first turn when none does; consecutive segments of one speaker
// share a line "[{speaker}] {text} {text}...". When no segment has text: "[{first turn's
// speaker}] {text}".
std::string label_speakers(const std::string& text, const std::vector<voxloom::TranscriptSegment>& segments,
                           const std::vector<voxloom::Json>& turns);

// Gives each segment without one the member `speaker`, by the same rule, so that the timed formats
// (subtitles, JSON) say who speaks as the text does. Without turns nothing changes.
void assign_speakers(std::vector<voxloom::TranscriptSegment>& segments, const std::vector<voxloom::Json>& turns);

}  // namespace voxl
