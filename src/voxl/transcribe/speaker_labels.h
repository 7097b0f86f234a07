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

// The text with speaker labels. Without turns: `text` unchanged. Otherwise each segment
// with text (trimmed) goes to the first turn that holds its start (turn start <= start <
// turn end), or to the first turn when none does; consecutive segments of one speaker
// share a line "[{speaker}] {text} {text}...". When no segment has text: "[{first turn's
// speaker}] {text}".
std::string label_speakers(const std::string& text, const std::vector<voxloom::TranscriptSegment>& segments,
                           const std::vector<voxloom::Json>& turns);

// Gives each segment the member `speaker`, by the same rule, so that the timed formats
// (subtitles, JSON) say who speaks as the text does. Without turns nothing changes.
void assign_speakers(std::vector<voxloom::TranscriptSegment>& segments, const std::vector<voxloom::Json>& turns);

}  // namespace voxl
