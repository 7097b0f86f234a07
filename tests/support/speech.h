#pragma once
// Real speech for tests: flite's "rms" voice, converted by sox to 16 kHz mono WAV, and a
// word error rate to compare a transcript with the text that was spoken.
#include <filesystem>
#include <string>

namespace voxloom::testkit {

// Speaks `text` into `wav` (16 kHz mono). Throws when flite or sox fails.
void make_speech(const std::string& text, const std::filesystem::path& wav, const std::string& voice = "rms");

// Word error rate of `hypothesis` against `reference`: word-level edit distance divided
// by the reference's word count. Case and punctuation are ignored.
double word_error_rate(const std::string& reference, const std::string& hypothesis);

}  // namespace voxloom::testkit
