/*
 * Builds the help text and the version line from constant text. usage_text joins the fixed lines,
 * ending each with a newline, and adds one more newline so the text ends in a blank line.
 * version_line puts the program name before the shared version string.
 */
#include "voxl/cli/usage.h"

#include <array>
#include <string_view>

#include "common/version.h"

namespace voxl {
namespace {

// The command and global-option lines are written by hand rather than from the command
// table: their wording and columns are the program's own text.
constexpr std::array<std::string_view, 55> kUsageLines{
    "voxl — local speech-to-text and translation from the command line",
    "",
    "USAGE",
    "  voxl <command> [options]",
    "",
    "COMMANDS",
    "  transcribe <file|dir>...   Transcribe audio/video (file, folder, or many files)",
    "  download <url>...          Fetch URLs to files via the system's yt-dlp (then transcribe)",
    "  probe <url>...             Report duration + subtitle availability before you commit",
    "  grab <url>...              URLs -> RAG-ready .md transcripts (subtitles first, resumable)",
    "  ocr <image|pdf|dir>...     Images/PDF -> RAG-ready .md text (local OCR, layout-aware)",
    "  translate <file|->         Translate a text file (or stdin) to another language",
    "  restore <file|->           Restore an ASR transcript (fix mis-hearings, no rewriting)",
    "  live                       Live microphone transcription",
    "  models <sub>               Inspect and manage local models",
    "  doctor                     Diagnose the installation and model state",
    "  serve                      local HTTP endpoint, 127.0.0.1 only",
    "",
    "GLOBAL OPTIONS",
    "  -y, --yes       Assume \"yes\" for downloads and deletions (non-interactive)",
    "      --offline   Never download anything; fail closed if a model is missing",
    "  -q, --quiet     Suppress progress output on stderr",
    "      --json      Machine-readable output where supported",
    "  -h, --help      Show help",
    "  -V, --version   Show version",
    "",
    "EXIT CODES",
    "  0  success",
    "  1  general failure",
    "  2  usage error",
    "  3  model missing or corrupt",
    "  4  needs download but --offline was given",
    "",
    "EXAMPLES",
    "  voxl transcribe meeting.mp3",
    "  voxl transcribe ./recordings -o ./out -f srt -f json",
    "  voxl transcribe call.mp3 --diarize",
    "  voxl transcribe talk.mp4 --translate-to en -f srt",
    "  voxl transcribe long-podcast.mp3 --max-duration 300 -f srt",
    "  voxl download --list \"https://space.example.com/<UID>/video\"",
    "  voxl download -o ~/av/audio \"https://space.example.com/<UID>/video\"",
    "  voxl probe --limit 20 \"https://space.example.com/<UID>/video\"",
    "  voxl ocr -o ~/rag/ocr ~/screenshots",
    "  voxl grab -o ~/rag/corpus \"https://space.example.com/<UID>/video\"",
    "  voxl translate notes.txt --to en -o notes.en.txt",
    "  voxl restore transcript.txt --glossary \"Lin Wei/Ada Quinn\" -o transcript.fixed.txt",
    "  voxl models list",
    "  voxl models pull x_asr_zh_en",
    "  voxl doctor",
    "",
    "DISCLAIMER",
    "  Transcripts are machine-generated: names, terms and numbers may be wrong.",
    "  Do not cite them as authoritative without checking the source audio/video.",
    "",
    "Run 'voxl <command> --help' for command-specific options.",
};

}  // namespace

// With kVersion "1.2.3" the result is "voxl 1.2.3" with no newline; cmd_version adds one.
std::string version_line() { return std::string("voxl ") + voxloom::kVersion; }

// This text goes to standard output both for help (exit 0) and for a command line with no command
// (exit 2), so any change shows in both places.
std::string usage_text() {
    std::string text;
    // Every element of the array is written, and empty string_views become blank separator lines.
    for (std::string_view line : kUsageLines) {
        text += line;
        text += '\n';
    }
    text += '\n';
    return text;
}

}  // namespace voxl
