#pragma once
// Where one input's transcript goes: standard output or files, one per requested format.
//
// Destination, first rule that applies:
//   1. the global --json: the JSON document on standard output, no files;
//   2. an output folder: files in it;
//   3. one format and one input in the run: json/verbose_json and text on standard
//      output, any other format a file next to the input;
//   4. otherwise files next to the input (the current folder when it has no folder part).
// Files are named "{name}.{extension}" (the document's file_name, else output_name of the
// input) and written whole, replacing a file of that name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "voxl/output/output_format.h"
#include "voxl/output/transcript_writers.h"

namespace voxl {

struct TranscriptOutputOptions {
    // In order; a format named twice is written twice.
    std::vector<OutputFormat> formats;
    // --output.
    std::optional<std::filesystem::path> output_dir{};
    // That folder held open by the caller (-1: none): the files are written relative to it,
    // replacing the entry of their name without following a link, and `output_dir` only
    // names them in messages.
    int output_dir_fd = -1;
    // No "wrote {path}" lines on standard error.
    bool quiet = false;
    // The global --json.
    bool json = false;
    // How many inputs the run has.
    std::size_t input_count = 1;
};

struct PlannedFile {
    std::filesystem::path path;
    std::string content;
};

// What write_transcript_outputs will do, decided without touching anything.
struct OutputPlan {
    // Printed on standard output as it is; empty: nothing.
    std::string stdout_text;
    // Created (with its parents) before the files are written; nothing for the current folder.
    std::optional<std::filesystem::path> folder;
    std::vector<PlannedFile> files;
};

// Where the files of `input` go by the rules above: nothing when its transcript goes to
// standard output; an empty path for the current folder.
std::optional<std::filesystem::path> output_folder(const std::filesystem::path& input,
                                                   const TranscriptOutputOptions& options);

// The error is the empty-transcript message when neither the text nor the translation
// holds anything but white space.
voxloom::Result<OutputPlan> plan_transcript_outputs(const TranscriptDocument& document,
                                                    const TranscriptOutputOptions& options);

// Plans and carries the plan out. Errors: the empty-transcript message, "cannot create
// {folder}: {system error}", "cannot write {path}: {system error}" (the formats after a
// failed one are not written; files written before it stay).
voxloom::Status write_transcript_outputs(const TranscriptDocument& document, const TranscriptOutputOptions& options);

}  // namespace voxl
