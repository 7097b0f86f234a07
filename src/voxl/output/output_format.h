#pragma once
// The transcript output formats of voxl, their names on the command line and the
// extension of the file each one writes.
#include <optional>
#include <string>
#include <string_view>

namespace voxl {

enum class OutputFormat { Text, Json, VerboseJson, Srt, Vtt, Markdown };

struct OutputFormatInfo {
    OutputFormat format;
    std::string_view name;       // as --format takes it (lower case only)
    std::string_view extension;  // of the file it writes, without the dot
};

inline constexpr OutputFormatInfo kOutputFormats[] = {
    {OutputFormat::Text, "text", "txt"},
    {OutputFormat::Json, "json", "json"},
    {OutputFormat::VerboseJson, "verbose_json", "json"},
    {OutputFormat::Srt, "srt", "srt"},
    {OutputFormat::Vtt, "vtt", "vtt"},
    {OutputFormat::Markdown, "markdown", "md"},
};

// The format whose name equals `name` exactly ("SRT" is none).
std::optional<OutputFormat> output_format_named(std::string_view name);
const OutputFormatInfo& output_format_info(OutputFormat format);
// "text, json, verbose_json, srt, vtt, markdown".
std::string supported_output_formats();

}  // namespace voxl
