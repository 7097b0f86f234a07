/*
 * Turns one input's TranscriptDocument into an OutputPlan, then carries that plan out. A table
 * maps each OutputFormat to a builder of its file content. For text and the two JSON formats it
 * also holds a builder of what that format prints alone on standard output. output_folder chooses
 * between standard output and a folder, and plan_transcript_outputs fills in either the
 * standard-output text or one PlannedFile per requested format. write_transcript_outputs prints
 * that text, then writes each file atomically relative to one folder descriptor, either the
 * caller's or one it holds itself.
 */
#include "voxl/output/transcript_outputs.h"

#include <system_error>

#include "common/own_entries.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/text.h"
#include "voxl/console/console_output.h"
#include "voxl/console/shown_name.h"
#include "voxl/output/subtitle_writers.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

using ContentBuilder = std::string (*)(const TranscriptDocument& document);

std::string text_content(const TranscriptDocument& d) { return d.transcript.text; }
std::string json_content(const TranscriptDocument& d) { return write_transcript_json(d); }
std::string srt_content(const TranscriptDocument& d) { return write_srt(d.transcript.segments, d.transcript.text); }
std::string vtt_content(const TranscriptDocument& d) { return write_vtt(d.transcript.segments, d.transcript.text); }
std::string markdown_content(const TranscriptDocument& d) {
    return write_markdown(output_name(d.input), d.transcript.text);
}

struct FormatWriter {
    OutputFormat format;
    // The content of the format's file (the translation is carried only by JSON).
    ContentBuilder file_content;
    // What the format prints when it alone goes to standard output; nothing: it never does.
    ContentBuilder console_content;
};

std::string json_line(const TranscriptDocument& d) { return write_transcript_json(d) + "\n"; }
std::string console_text(const TranscriptDocument& d) {
    return write_console_text(d.transcript.text, d.translation);
}

// The console_content column drives rule 3 of output_folder: a null entry means that even a lone
// format with a single input is written to a file.
constexpr FormatWriter kFormatWriters[] = {
    {OutputFormat::Text, text_content, console_text},
    {OutputFormat::Json, json_content, json_line},
    {OutputFormat::VerboseJson, json_content, json_line},
    {OutputFormat::Srt, srt_content, nullptr},
    {OutputFormat::Vtt, vtt_content, nullptr},
    {OutputFormat::Markdown, markdown_content, nullptr},
};

const FormatWriter& writer_for(OutputFormat format) {
    for (const FormatWriter& writer : kFormatWriters)
        if (writer.format == format) return writer;
    // A format not listed here gets the Text writer, so a lookup never fails.
    return kFormatWriters[0];
}

std::string empty_transcript_error(const fs::path& input) {
    return "engine returned an empty transcript for " + shown_name(input) +
           " — audio may contain no speech, or the engine result was not parsed correctly (check `voxl doctor`)";
}

bool is_blank(const std::optional<std::string>& text) { return !text || voxloom::text::is_blank(*text); }

}  // namespace

std::optional<fs::path> output_folder(const fs::path& input, const TranscriptOutputOptions& options) {
    if (options.json) return std::nullopt;
    if (options.output_dir) return *options.output_dir;
    // A lone srt, vtt or markdown format with one input falls through, because its console builder
    // is null.
    if (options.formats.size() == 1 && options.input_count == 1 &&
        writer_for(options.formats.front()).console_content != nullptr)
        return std::nullopt;
    // For an input with no folder part, such as "a.wav", parent_path is empty, which stands for
    // the current folder.
    return input.parent_path();
}

voxloom::Result<OutputPlan> plan_transcript_outputs(const TranscriptDocument& document,
                                                    const TranscriptOutputOptions& options) {
    // A missing translation counts as blank, so this fails only when the text is blank as well; a
    // blank text with a real translation is still written.
    if (voxloom::text::is_blank(document.transcript.text) && is_blank(document.translation))
        return voxloom::make_error(empty_transcript_error(document.input));

    OutputPlan plan;
    const auto folder = output_folder(document.input, options);
    if (!folder) {
        // output_folder returns nothing only under --json or for exactly one format with a console
        // builder, so front() exists and the pointer called here is never null.
        plan.stdout_text = options.json ? json_line(document)
                                        : writer_for(options.formats.front()).console_content(document);
        return plan;
    }
    // An empty folder leaves plan.folder unset, so file paths stay bare names in the current
    // folder.
    if (!folder->empty()) plan.folder = *folder;

    const std::string name = document.file_name.value_or(output_name(document.input));
    for (OutputFormat format : options.formats) {
        // A format named twice yields two entries with the same path, and the second write
        // replaces the first.
        const std::string file_name = name + "." + std::string(output_format_info(format).extension);
        plan.files.push_back({plan.folder ? *plan.folder / file_name : fs::path(file_name),
                              writer_for(format).file_content(document)});
    }
    return plan;
}

voxloom::Status write_transcript_outputs(const TranscriptDocument& document, const TranscriptOutputOptions& options) {
    auto plan = plan_transcript_outputs(document, options);
    if (!plan) return voxloom::make_error(plan.error());

    // A plan has either standard-output text or files, never both, so this prints only when the
    // loop below writes nothing.
    print_stdout_exact(plan.value().stdout_text);
    if (plan.value().files.empty()) return {};
    // The folder is held once for all the files of this input: a folder another user may
    // rename writes each of them into the folder looked at, never through a link put at
    // its name meanwhile.
    voxloom::UniqueFd own_hold;
    // The caller's descriptor is used only when it is open, an output folder was named and --json
    // is off. Otherwise the planned folder (an empty path for the current folder) is held here,
    // and own_hold owns it.
    int folder = options.output_dir_fd;
    if (folder < 0 || !options.output_dir || options.json) {
        auto held = voxloom::files::hold_folder(plan.value().folder.value_or(fs::path()));
        if (!held) return voxloom::make_error(held.error());
        own_hold = std::move(held).value();
        folder = own_hold.get();
    }
    for (const PlannedFile& file : plan.value().files) {
        // Only the file name is passed, since the descriptor already stands for the folder. A
        // failure returns at once, and files written earlier stay.
        const voxloom::Status written = voxloom::files::write_atomic_at(folder, file.path.filename().string(), file.content);
        if (!written) return voxloom::make_error("cannot write " + shown_name(file.path) + ": " + written.error());
        if (!options.quiet) eprint_line("wrote " + shown_name(file.path));
    }
    return {};
}

}  // namespace voxl
