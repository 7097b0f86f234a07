#pragma once
// Real speech for tests: flite's "rms" voice, converted by sox to 16 kHz mono WAV, and
// checks of a transcript against what was spoken: its word error rate, its segment times.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/json.h"

namespace voxloom::testkit {

// Speaks `text` into `wav` (16 kHz mono). Throws when flite or sox fails.
void make_speech(const std::string& text, const std::filesystem::path& wav, const std::string& voice = "rms");

// Word error rate of `hypothesis` against `reference`: word-level edit distance divided
// by the reference's word count. Case and punctuation are ignored.
double word_error_rate(const std::string& reference, const std::string& hypothesis);

// Seconds of a WAV that make_speech wrote (16-bit samples behind a plain 44-byte header).
double wav_seconds(const std::filesystem::path& wav);

// The segments (a JSON array of objects with numbers `start` and `end`) are not empty,
// follow each other (a segment starts no earlier than 10 ms before the last one ended),
// each ends no earlier than it starts, and none ends later than half a second past a clip
// of `clip_seconds`.
::testing::AssertionResult segments_fit_clip(const Json& segments, double clip_seconds);

}  // namespace voxloom::testkit
