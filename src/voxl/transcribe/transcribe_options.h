#pragma once
// The options of `voxl transcribe`: their table (read by the parser and the help text),
// and the checked settings of one run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "voxl/console/command_args.h"
#include "voxl/output/output_format.h"

namespace voxl {

// The value options, in the order the parser is given them: output, format, model,
// language, speakers, translate-to, max-duration.
std::span<const OptionSpec> transcribe_option_table();

// The text `voxl transcribe --help` prints.
std::string transcribe_help_text();

struct TranscribeSettings {
    std::string model = "x_asr_zh_en";
    std::string language = "zh";
    // Every --format value split at ",", in order, repeats kept; text when none is given.
    std::vector<OutputFormat> formats;
    std::optional<std::filesystem::path> output_dir;
    bool diarize = false;
    std::optional<std::string> translate_to;
    // --max-duration: only the first seconds of every input.
    std::optional<std::uint32_t> max_duration_s;
};

// The formats of the --format values. Error (two lines): "unsupported --format '{}'\n
// supported: text, json, verbose_json, srt, vtt, markdown".
voxloom::Result<std::vector<OutputFormat>> parse_formats(const std::vector<std::string>& values);

// A --max-duration value: trimmed, an optional "+", decimal digits, 1..4294967295.
// Error: "--max-duration wants a positive number of seconds, got '{}'" (as typed).
voxloom::Result<std::uint32_t> parse_max_duration(const std::string& value);

// Everything but the inputs; errors are usage errors (exit 2).
voxloom::Result<TranscribeSettings> transcribe_settings(const ParsedArgs& parsed);

}  // namespace voxl
