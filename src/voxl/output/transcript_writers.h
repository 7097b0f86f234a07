#pragma once
// The text, JSON and Markdown forms of one input's transcript (pure functions: the caller
// decides where they go). Subtitles are in subtitle_writers.h.
#include <filesystem>
#include <optional>
#include <string>

#include "common/transcript.h"

namespace voxl {

// One input's result as the writers see it.
struct TranscriptDocument {
    // The input path as typed or as found in a folder.
    std::filesystem::path input;
    voxloom::Transcript transcript;
    // The translation, when one was asked for and made.
    std::optional<std::string> translation;
    // The name of its output files when the run gave it another than output_name(input),
    // to tell it from an input of the same stem (output_names.h).
    std::optional<std::string> file_name{};
};

// The name of the input's output files and Markdown title: its file stem when that is
// valid UTF-8, else "transcript".
std::string output_name(const std::filesystem::path& input);

// The JSON document: `file`, `segments` (as received), `text`, `translation` (null when
// there is none), two-space indentation, keys sorted, no line end after the last brace.
std::string write_transcript_json(const TranscriptDocument& document);

// "# {name}\n\n{text}\n".
std::string write_markdown(const std::string& name, const std::string& text);

// The text as voxl prints it on standard output: the text and a line end (unless it ends
// in one already), then with a translation an empty line, "--- translation ---" and the
// translation, ended the same way.
std::string write_console_text(const std::string& text, const std::optional<std::string>& translation);

}  // namespace voxl
