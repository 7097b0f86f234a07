/*
 * Pure builders of one input's transcript forms: the output name, the JSON document, Markdown and
 * the console text, with append_with_line_end adding a line end to each console part that lacks
 * one.
 */
#include "voxl/output/transcript_writers.h"

#include "common/json.h"
#include "common/text.h"

namespace voxl {
namespace {

void append_with_line_end(std::string& out, const std::string& text) {
    out += text;
    // An empty text still gets a line end, so a blank transcript prints one empty line.
    if (text.empty() || text.back() != '\n') out += '\n';
}

}  // namespace

std::string output_name(const std::filesystem::path& input) {
    const std::string stem = input.stem().string();
    // A path ending in a separator, or naming "." or "..", has such a stem; those stems, like
    // stems that are not valid UTF-8, fall back to "transcript".
    if (stem.empty() || stem == "." || stem == ".." || !voxloom::text::is_valid_utf8(stem)) return "transcript";
    return stem;
}

std::string write_transcript_json(const TranscriptDocument& document) {
    voxloom::Json object = voxloom::Json::object();
    // The path may hold bytes that are not UTF-8; they are made valid before going into the JSON.
    object["file"] = voxloom::text::to_valid_utf8(document.input.string());
    object["segments"] = voxloom::segments_to_json(document.transcript.segments);
    object["text"] = document.transcript.text;
    object["translation"] = document.translation ? voxloom::Json(*document.translation) : voxloom::Json(nullptr);
    return voxloom::json::to_settings_text(object);
}

std::string write_markdown(const std::string& name, const std::string& text) {
    return "# " + name + "\n\n" + text + "\n";
}

std::string write_console_text(const std::string& text, const std::optional<std::string>& translation) {
    std::string out;
    append_with_line_end(out, text);
    if (translation) {
        out += "\n--- translation ---\n";
        append_with_line_end(out, *translation);
    }
    return out;
}

}  // namespace voxl
