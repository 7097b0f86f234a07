/*
 * Holds the option table read by both the parser and the help text, and turns parsed arguments
 * into TranscribeSettings. transcribe_settings reads each option in turn, runs --format values
 * through parse_formats and --max-duration through parse_max_duration, and returns the first of
 * their errors unchanged. Options that are absent keep the defaults TranscribeSettings itself
 * declares.
 */
#include "voxl/transcribe/transcribe_options.h"

#include <charconv>

#include "common/text.h"

namespace voxl {
namespace {

// Each entry is a name, a value placeholder (empty for a flag) and help text, where an embedded
// "\n" continues the help on a further line.
constexpr OptionSpec kTranscribeOptions[] = {
    {"output", "dir", "Write one file per input into <dir> (default: stdout for a single file)"},
    {"format", "fmt",
     "text, json, verbose_json, srt, vtt, markdown (default: text)\n"
     "Repeat to write several formats at once (e.g. -f srt -f json)"},
    {"model", "key", "Model key (default: x_asr_zh_en)"},
    {"language", "code",
     "Spoken-language hint (default: zh). Recognition here is\n"
     "English only: other speech comes out as English words"},
    {"diarize", "", "Label who said what (speaker turns from the engine)"},
    {"speakers", "n", "Expected number of speakers (reserved; currently ignored)"},
    {"translate-to", "code", "Also translate each transcript into this language"},
    {"max-duration", "sec",
     "Only process the first <sec> seconds of every input (needs\n"
     "ffmpeg). Output files still use the original file name.\n"
     "Keep it at 60s or more: very short samples can come back\n"
     "empty (measured: 20s empty, 35s+ fine on this machine)."},
    {"help", "", "Show this help"},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const OptionSpec> transcribe_option_table() { return kTranscribeOptions; }

std::string transcribe_help_text() {
    return "voxl transcribe — transcribe audio and video\n"
           "\n"
           "usage: voxl transcribe <file|dir>... [options]\n"
           "\n"
           "A folder gives the audio/video files directly inside it (not its subfolders).\n"
           "\n"
           "Only English speech is recognised (the installed model is pocketsphinx's US\n"
           "English), whatever -l asks for: speech in another language comes out as English\n"
           "words. --translate-to translates from the language recognised.\n"
           "\n"
           "OPTIONS\n" +
           option_help_lines(kTranscribeOptions) +
           "\n"
           "Transcription text goes to stdout; progress and logs go to stderr, so\n"
           "the text can be piped on. When several inputs or file-type\n"
           "formats are requested, results are written next to the input unless -o is given.\n"
           "\n"
           "Transcripts are machine-generated: names, terms and numbers may be wrong.\n"
           "Do not cite them as authoritative without checking the source audio/video.\n";
}

// Each value is split at commas and each piece trimmed; empty pieces are skipped, so "srt, ,json"
// gives srt then json. Order and repeats are kept, and the first unknown name ends the parse with
// an error.
voxloom::Result<std::vector<OutputFormat>> parse_formats(const std::vector<std::string>& values) {
    std::vector<OutputFormat> formats;
    for (const std::string& value : values) {
        std::string_view rest = value;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view piece = voxloom::text::trim(rest.substr(0, comma));
            if (!piece.empty()) {
                const auto format = output_format_named(piece);
                if (!format)
                    return voxloom::make_error("unsupported --format '" + std::string(piece) + "'\n  supported: " +
                                               supported_output_formats());
                formats.push_back(*format);
            }
            // No comma means this was the last piece; otherwise the scan resumes just past the
            // comma, so a trailing comma leaves an empty piece that is skipped.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    // Only when no piece named a format, e.g. no -f at all or `-f ","`, does text become the
    // single format.
    if (formats.empty()) formats.push_back(OutputFormat::Text);
    return formats;
}

voxloom::Result<std::uint32_t> parse_max_duration(const std::string& value) {
    std::string_view digits = voxloom::text::trim(value);
    // At most one leading "+" is dropped, so "++5" still fails below.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::uint32_t seconds = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // The first character must be a digit, so "+ 5" (a space left after the "+") and "-5" fail
    // here.
    const bool all_digits = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
    // The whole rest must be consumed, fit a uint32 and be at least 1: "0" fails on the range,
    // "90s" on the unconsumed "s", "4294967296" on overflow.
    if (!all_digits || ec != std::errc() || end != digits.data() + digits.size() || seconds < 1)
        return voxloom::make_error("--max-duration wants a positive number of seconds, got '" + value + "'");
    return seconds;
}

// The format error comes before the max-duration error when both values are bad, since formats are
// parsed first.
voxloom::Result<TranscribeSettings> transcribe_settings(const ParsedArgs& parsed) {
    TranscribeSettings settings;
    if (auto model = option_value(parsed, "model")) settings.model = *model;
    if (auto language = option_value(parsed, "language")) settings.language = *language;
    auto formats = parse_formats(option_values(parsed, "format"));
    if (!formats) return voxloom::make_error(formats.error());
    settings.formats = std::move(formats).value();
    if (auto output = option_value(parsed, "output")) settings.output_dir = std::filesystem::path(*output);
    settings.diarize = has_flag(parsed, "diarize");
    settings.translate_to = option_value(parsed, "translate-to");
    if (auto max_duration = option_value(parsed, "max-duration")) {
        auto seconds = parse_max_duration(*max_duration);
        if (!seconds) return voxloom::make_error(seconds.error());
        settings.max_duration_s = seconds.value();
    }
    return settings;
}

}  // namespace voxl
