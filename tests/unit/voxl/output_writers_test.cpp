// The transcript writers (pure functions) and the destination rules of
// write_transcript_outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/transcript.h"
#include "support/stream_capture.h"
#include "support/test_env.h"
#include "voxl/output/output_format.h"
#include "voxl/output/output_names.h"
#include "voxl/output/subtitle_writers.h"
#include "voxl/output/transcript_outputs.h"
#include "voxl/output/transcript_writers.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxloom::Json;
using voxl::OutputFormat;

// Wraps a JSON object as a segment, so each case can spell out exactly which fields a segment has,
// including missing fields and fields of the wrong type.
voxloom::TranscriptSegment segment(Json fields) { return voxloom::TranscriptSegment{std::move(fields)}; }

// SRT separates milliseconds with a comma and WebVTT with a dot. Each case lists only the SRT
// form, and the loop derives the WebVTT form from it.
TEST(subtitle_time, rounding_padding_and_hour_rollover) {
    struct Case {
        double seconds;
        const char* srt;
    };
    const Case cases[] = {
        {0.0, "00:00:00,000"},
        {62.345, "00:01:02,345"},
        {3725.5, "01:02:05,500"},
        // Milliseconds round half away from zero (62.5 ms gives 63, not the even 62).
        {0.0625, "00:00:00,063"},
        {2.0625, "00:00:02,063"},
        {0.0004, "00:00:00,000"},
        // Rounding carries into seconds, minutes and hours.
        {59.9996, "00:01:00,000"},
        {3599.9996, "01:00:00,000"},
        // Hours are not capped at two digits.
        {360000.0, "100:00:00,000"},
        {-3.0, "00:00:00,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(voxl::format_subtitle_time(c.seconds, ','), c.srt);
        // The separator is always the fourth character from the end, just before the three
        // millisecond digits. For "00:01:02,345", size 12 minus 4 is index 8, which turns the
        // string into "00:01:02.345".
        std::string vtt = c.srt;
        vtt[vtt.size() - 4] = '.';
        EXPECT_EQ(voxl::format_subtitle_time(c.seconds, '.'), vtt);
    }
    // A time far past any media neither crashes nor wraps around to a small value.
    const std::string huge = voxl::format_subtitle_time(1e300, ',');
    // Only the length is checked: the hour field grows past two digits, and the exact digits for
    // 1e300 are not asserted.
    EXPECT_GT(huge.size(), std::string("00:00:00,000").size());
}

// Each segment becomes one cue, numbered in SRT and unnumbered in WebVTT, with its text trimmed.
// The first case traces as start 3725.5 s = 1 h 2 min 5.5 s; with no end it gets 3727.5 s, shown
// as 01:02:07,500. The whole text passed as "ignored" appears nowhere, because segments take its
// place.
TEST(subtitle_writers, cues_from_segments) {
    const std::vector<voxloom::TranscriptSegment> segments = {
        segment({{"start", 3725.5}, {"text", "  first line \n"}}),    // no end: start + 2 s
        segment({{"start", -1}, {"end", 1.25}, {"text", "second"}}),  // negative start: 0
        segment({{"start", "7"}, {"end", 9}}),                         // start of another type: 0; no text
    };
    // A segment with no text still gets its timing line, then an empty text line, then the blank
    // line that closes the cue. That is why the last cue ends in three line ends.
    EXPECT_EQ(voxl::write_srt(segments, "ignored"),
              "1\n01:02:05,500 --> 01:02:07,500\nfirst line\n\n"
              "2\n00:00:00,000 --> 00:00:01,250\nsecond\n\n"
              "3\n00:00:00,000 --> 00:00:09,000\n\n\n");
    EXPECT_EQ(voxl::write_vtt(segments, "ignored"),
              "WEBVTT\n\n"
              "01:02:05.500 --> 01:02:07.500\nfirst line\n\n"
              "00:00:00.000 --> 00:00:01.250\nsecond\n\n"
              "00:00:00.000 --> 00:00:09.000\n\n\n");
}

// With no segments, the writers fall back to a single cue from 0 to 10 s that holds the whole
// text. Unlike segment cues, this one gets no extra closing blank line.
TEST(subtitle_writers, without_segments_one_cue_holds_the_whole_text) {
    EXPECT_EQ(voxl::write_srt({}, "all of it"), "1\n00:00:00,000 --> 00:00:10,000\nall of it\n");
    EXPECT_EQ(voxl::write_vtt({}, "all of it"), "WEBVTT\n\n00:00:00.000 --> 00:00:10.000\nall of it\n");
}

// Whitespace-only lines are removed from a cue's text, so "one\n\n  \ntwo" becomes "one\ntwo".
TEST(subtitle_writers, blank_lines_inside_a_cue_text_are_dropped) {
    // A blank line ends a cue: kept, it would push the rest of the text out of the cue.
    EXPECT_EQ(voxl::write_srt({segment({{"start", 1}, {"end", 2}, {"text", "one\n\n  \ntwo"}})}, ""),
              "1\n00:00:01,000 --> 00:00:02,000\none\ntwo\n\n");
    // The leading empty line and the inner empty line of the whole text are dropped. Its trailing
    // line end stays and one more is added, so the output ends in "two\n\n", while "all of it"
    // above ends in a single line end.
    EXPECT_EQ(voxl::write_srt({}, "\n[A] one\n\n[B] two\n"), "1\n00:00:00,000 --> 00:00:10,000\n[A] one\n[B] two\n\n");
}

// Shared input for the JSON and planning tests. The path has a folder part and a non-ASCII stem
// with a space, which gives folder "talks" and stem "会议 1". The segments carry keys the writers do
// not use ("words", "Zed"), and one segment has no end.
voxl::TranscriptDocument sample_document() {
    voxl::TranscriptDocument document;
    document.input = "talks/会议 1.mp3";
    document.transcript.text = "你好 world";
    document.transcript.segments = {
        segment({{"start", 0}, {"end", 245.0}, {"text", "你好"}, {"words", Json::array({"a"})}, {"Zed", true}}),
        segment(Json::parse(R"({"start": 1.5, "text": "world"})")),
    };
    return document;
}

// The expected text shows keys sorted by byte order, so "Zed" comes before "end". It also shows
// two-space indentation, 245.0 kept with its ".0" while 0 stays an integer, "translation" written
// as null when unset, and no line end after the closing brace.
TEST(transcript_json, document_shape_and_round_trip) {
    voxl::TranscriptDocument document = sample_document();
    const std::string text = voxl::write_transcript_json(document);
    EXPECT_EQ(text,
              "{\n"
              "  \"file\": \"talks/会议 1.mp3\",\n"
              "  \"segments\": [\n"
              "    {\n"
              "      \"Zed\": true,\n"
              "      \"end\": 245.0,\n"
              "      \"start\": 0,\n"
              "      \"text\": \"你好\",\n"
              "      \"words\": [\n"
              "        \"a\"\n"
              "      ]\n"
              "    },\n"
              "    {\n"
              "      \"start\": 1.5,\n"
              "      \"text\": \"world\"\n"
              "    }\n"
              "  ],\n"
              "  \"text\": \"你好 world\",\n"
              "  \"translation\": null\n"
              "}");
    // Segments come back exactly as the engine sent them.
    const auto parsed = voxloom::json::parse(text);
    ASSERT_TRUE(parsed.has_value());
    // Comparing against segments_to_json checks that every segment field survives writing and
    // parsing unchanged, including the keys the writers do not use.
    EXPECT_EQ((*parsed)["segments"], voxloom::segments_to_json(document.transcript.segments));

    // Once set, the translation replaces the null with a string.
    document.translation = "hello world";
    EXPECT_EQ((*voxloom::json::parse(voxl::write_transcript_json(document)))["translation"], "hello world");

    // An input path that is not UTF-8 is written with the bad bytes replaced.
    document.input = std::string("bad\xff.mp3");
    // EF BF BD is UTF-8 for U+FFFD, the replacement character, which stands in for the invalid
    // byte 0xFF.
    EXPECT_EQ((*voxloom::json::parse(voxl::write_transcript_json(document)))["file"], "bad\xEF\xBF\xBD.mp3");
}

TEST(text_writers, markdown_console_text_and_names) {
    // The Markdown shape is "# " plus the title, a blank line, the text, and one line end.
    EXPECT_EQ(voxl::write_markdown("talk", "line one\nline two"), "# talk\n\nline one\nline two\n");

    struct Case {
        std::string text;
        std::optional<std::string> translation;
        std::string printed;
    };
    // The console form adds a line end only when the text lacks one, so an empty text still prints
    // one line. A translation follows after a blank line and a "--- translation ---" line, and its
    // own trailing line end is not doubled either.
    const Case cases[] = {
        {"hello", std::nullopt, "hello\n"},
        {"hello\n", std::nullopt, "hello\n"},
        {"", std::nullopt, "\n"},
        {"你好", "hello", "你好\n\n--- translation ---\nhello\n"},
        {"", "hello\n", "\n\n--- translation ---\nhello\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(voxl::write_console_text(c.text, c.translation), c.printed);
    }

    // Only the folder and the last extension are removed, so "meeting.final.mp3" keeps
    // "meeting.final". A name that is only a leading dot plus a word keeps it whole. A name that
    // is not UTF-8 falls back to "transcript".
    EXPECT_EQ(voxl::output_name("a/b/meeting.final.mp3"), "meeting.final");
    EXPECT_EQ(voxl::output_name(".hidden"), ".hidden");
    EXPECT_EQ(voxl::output_name(std::string("bad\xff.mp3")), "transcript");
}

// Lookup is exact and case-sensitive, with no short aliases such as "md". The listing follows the
// table's order, not alphabetical order.
TEST(output_format, names_are_exact_and_listed_from_the_table) {
    EXPECT_EQ(voxl::output_format_named("verbose_json"), OutputFormat::VerboseJson);
    EXPECT_EQ(voxl::output_format_named("SRT"), std::nullopt);
    EXPECT_EQ(voxl::output_format_named("md"), std::nullopt);
    EXPECT_EQ(voxl::supported_output_formats(), "text, json, verbose_json, srt, vtt, markdown");
}

// The cases cover these rules: --json overrides both formats and folder and prints the JSON
// document. An output folder always gives files. A single input in text, json or verbose_json
// prints to standard output, while srt writes a file next to the input. Two inputs force files.
// Several formats give one file each, in the order asked.
TEST(transcript_outputs, destination_rules) {
    const voxl::TranscriptDocument document = sample_document();
    const std::string json_doc = voxl::write_transcript_json(document);
    struct Case {
        const char* name;
        voxl::TranscriptOutputOptions options;
        std::string stdout_text;
        std::vector<std::string> files;  // paths in order
    };
    const Case cases[] = {
        {"--json wins over formats and folder",
         {.formats = {OutputFormat::Srt, OutputFormat::Text}, .output_dir = fs::path("out"), .json = true},
         json_doc + "\n", {}},
        {"output folder", {.formats = {OutputFormat::Text}, .output_dir = fs::path("out")}, "",
         {"out/会议 1.txt"}},
        {"one input, text", {.formats = {OutputFormat::Text}}, "你好 world\n", {}},
        {"one input, json", {.formats = {OutputFormat::Json}}, json_doc + "\n", {}},
        {"one input, verbose_json", {.formats = {OutputFormat::VerboseJson}}, json_doc + "\n", {}},
        {"one input, srt: a file next to the input", {.formats = {OutputFormat::Srt}}, "", {"talks/会议 1.srt"}},
        {"two inputs, text", {.formats = {OutputFormat::Text}, .input_count = 2}, "", {"talks/会议 1.txt"}},
        {"several formats in order, repeats kept",
         {.formats = {OutputFormat::Json, OutputFormat::VerboseJson, OutputFormat::Markdown, OutputFormat::Vtt}},
         "",
         {"talks/会议 1.json", "talks/会议 1.json", "talks/会议 1.md", "talks/会议 1.vtt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = voxl::plan_transcript_outputs(document, c.options);
        ASSERT_TRUE(plan.ok()) << plan.error();
        EXPECT_EQ(plan.value().stdout_text, c.stdout_text);
        std::vector<std::string> paths;
        // Paths are compared as one ordered list of strings, so the order and any repeats are
        // checked along with the names.
        for (const auto& file : plan.value().files) paths.push_back(file.path.string());
        EXPECT_EQ(paths, c.files);
    }

    // An input without a folder part writes into the current folder.
    voxl::TranscriptDocument bare = document;
    bare.input = "call.wav";
    const auto plan = voxl::plan_transcript_outputs(bare, {.formats = {OutputFormat::Srt}});
    ASSERT_TRUE(plan.ok());
    EXPECT_FALSE(plan.value().folder.has_value());
    ASSERT_EQ(plan.value().files.size(), 1u);
    EXPECT_EQ(plan.value().files[0].path, fs::path("call.srt"));
}

// Each target pairs an input with its destination folder, or with none for standard output. The
// cases show the rules: when two stems meet in one folder, each name keeps its extension. When the
// same file name comes from different folders, later ones get "-2", "-3". Folders are compared
// after normalising spelling ("out" equals "./out/"). Two spellings of the same input count as one
// file. Standard output never clashes.
TEST(output_names, inputs_that_would_meet_in_one_folder_are_told_apart) {
    struct Case {
        const char* name;
        std::vector<voxl::OutputTarget> targets;
        std::vector<std::string> names;
    };
    const std::optional<fs::path> out = fs::path("out");
    const std::optional<fs::path> to_stdout;
    const Case cases[] = {
        {"different stems keep them", {{"a/x.wav", out}, {"b/y.wav", out}}, {"x", "y"}},
        {"one stem, two extensions, side by side",
         {{"calls/talk.wav", fs::path("calls")}, {"calls/talk.flac", fs::path("calls")}},
         {"talk.wav", "talk.flac"}},
        {"one file name from two folders into one", {{"a/a.wav", out}, {"b/a.wav", out}, {"c/a.wav", out}},
         {"a.wav", "a.wav-2", "a.wav-3"}},
        {"one file name, each next to its own input", {{"a/a.wav", fs::path("a")}, {"b/a.wav", fs::path("b")}},
         {"a", "a"}},
        {"one folder spelled two ways", {{"a/talk.wav", out}, {"b/talk.wav", fs::path("./out/")}},
         {"talk.wav", "talk.wav-2"}},
        {"an input named twice is one file", {{"x/talk.wav", out}, {"./x/talk.wav", out}}, {"talk", "talk"}},
        {"standard output writes no file", {{"a/talk.wav", to_stdout}, {"a/talk.flac", to_stdout}}, {"talk", "talk"}},
        {"a told-apart name another input has as its own",
         {{"a/talk.wav", out}, {"a/talk.flac", out}, {"b/talk.wav.mp3", out}},
         {"talk.wav", "talk.flac", "talk.wav-2"}},
        {"names that are not UTF-8", {{"x\xFF.wav", out}, {"x\xFE.wav", out}}, {"transcript", "transcript-2"}},
        {"长 名字 with spaces", {{"一/长 名字.mp3", out}, {"二/长 名字.mp3", out}, {"二/长 名字.m4a", out}},
         {"长 名字.mp3", "长 名字.mp3-2", "长 名字.m4a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(voxl::distinct_output_names(c.targets), c.names);
    }

    // A named document writes under its name; its Markdown title stays its stem.
    voxl::TranscriptDocument document = sample_document();
    // file_name overrides only the output file's stem. The Markdown title is still taken from the
    // input's stem.
    document.file_name = "会议 1.wav-2";
    const auto plan =
        voxl::plan_transcript_outputs(document, {.formats = {OutputFormat::Markdown}, .output_dir = fs::path("out")});
    ASSERT_TRUE(plan.ok()) << plan.error();
    ASSERT_EQ(plan.value().files.size(), 1u);
    EXPECT_EQ(plan.value().files[0].path, fs::path("out/会议 1.wav-2.md"));
    // rfind with position 0 only matches at the start, so this is a prefix check on the content.
    EXPECT_EQ(plan.value().files[0].content.rfind("# 会议 1\n", 0), 0u) << plan.value().files[0].content;
}

// The files come out in the order the formats were listed, which is what lets the indexes 0 to 3
// be matched to Text, Markdown, Srt and Json.
TEST(transcript_outputs, file_contents_and_translation) {
    voxl::TranscriptDocument document = sample_document();
    document.translation = "hello world";
    const auto plan = voxl::plan_transcript_outputs(
        document, {.formats = {OutputFormat::Text, OutputFormat::Markdown, OutputFormat::Srt, OutputFormat::Json},
                   .output_dir = fs::path("o")});
    ASSERT_TRUE(plan.ok());
    const auto& files = plan.value().files;
    ASSERT_EQ(files.size(), 4u);
    // The text file is the text alone: no line end added, no translation.
    EXPECT_EQ(files[0].content, "你好 world");
    EXPECT_EQ(files[1].content, "# 会议 1\n\n你好 world\n");
    EXPECT_EQ(files[2].content, voxl::write_srt(document.transcript.segments, document.transcript.text));
    // The translation appears in neither the subtitle file nor the text file.
    EXPECT_EQ(files[2].content.find("hello"), std::string::npos);
    // Only the JSON document carries the translation; no line end after its brace.
    EXPECT_EQ(files[3].content, voxl::write_transcript_json(document));
    EXPECT_EQ(files[3].content.back(), '}');
}

// A transcript made only of whitespace is refused, and a whitespace-only translation does not
// rescue it. A real translation does, and the raw whitespace text is then printed followed by a
// line end.
TEST(transcript_outputs, empty_transcript_is_an_error_unless_translated) {
    voxl::TranscriptDocument document;
    document.input = "dir/silence.wav";
    document.transcript.text = " \n\t";
    const auto refused = voxl::plan_transcript_outputs(document, {.formats = {OutputFormat::Text}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "engine returned an empty transcript for dir/silence.wav — audio may contain no speech, or the engine "
              "result was not parsed correctly (check `voxl doctor`)");
    document.translation = "   ";
    EXPECT_FALSE(voxl::plan_transcript_outputs(document, {.formats = {OutputFormat::Text}}).ok());

    document.translation = "something";
    const auto written = voxl::plan_transcript_outputs(document, {.formats = {OutputFormat::Text}});
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value().stdout_text, " \n\t\n\n--- translation ---\nsomething\n");
}

// The nested output folder is created on demand. An existing longer file is replaced whole, with
// no tail left behind. Standard error gets one "wrote <path>" line per file, in format order.
TEST(transcript_outputs, writes_files_whole_and_replaces_old_ones) {
    vt::TempDir dir;
    const fs::path out = dir / "nested/out";
    vt::write_file(out / "talk.srt", "an old, much longer subtitle file that must not leave a tail behind");
    voxl::TranscriptDocument document;
    document.input = "somewhere/talk.mp3";
    document.transcript.text = "short";

    // Captures file descriptor 2, standard error, where the "wrote" lines go.
    vt::StreamCapture err(2);
    const auto status = voxl::write_transcript_outputs(
        document, {.formats = {OutputFormat::Srt, OutputFormat::Text}, .output_dir = out});
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(vt::read_file(out / "talk.srt"), "1\n00:00:00,000 --> 00:00:10,000\nshort\n");
    EXPECT_EQ(vt::read_file(out / "talk.txt"), "short");
    EXPECT_EQ(err.text(), "wrote " + (out / "talk.srt").string() + "\nwrote " + (out / "talk.txt").string() + "\n");
    // Nothing but the two files: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);

    // Quiet: the same files, no "wrote" lines.
    vt::StreamCapture quiet_err(2);
    // With quiet set, the files are still written, but no "wrote" lines appear.
    ASSERT_TRUE(voxl::write_transcript_outputs(document, {.formats = {OutputFormat::Srt}, .output_dir = out, .quiet = true}).ok());
    EXPECT_EQ(quiet_err.text(), "");
}

// The error names the failing path after "cannot create" or "cannot write". Files are written in
// format order, and the run stops at the first one that fails.
TEST(transcript_outputs, failures_name_the_path_and_stop_at_the_failed_format) {
    vt::TempDir dir;
    voxl::TranscriptDocument document;
    document.input = "talk.mp3";
    document.transcript.text = "words";

    // The output folder cannot be made: a file stands in its way.
    vt::write_file(dir / "blocker", "x");
    const auto no_folder = voxl::write_transcript_outputs(
        document, {.formats = {OutputFormat::Text}, .output_dir = dir / "blocker/out", .quiet = true});
    ASSERT_FALSE(no_folder.ok());
    EXPECT_TRUE(no_folder.error().starts_with("cannot create " + (dir / "blocker/out").string() + ": "))
        << no_folder.error();

    // A folder named like the second file: the first file is written, the third is not.
    const fs::path out = dir / "out";
    // A directory sitting at the .srt path makes writing that file fail. The .txt before it is
    // already written, and the .vtt after it is never tried.
    fs::create_directories(out / "talk.srt");
    const auto no_file = voxl::write_transcript_outputs(
        document,
        {.formats = {OutputFormat::Text, OutputFormat::Srt, OutputFormat::Vtt}, .output_dir = out, .quiet = true});
    ASSERT_FALSE(no_file.ok());
    EXPECT_TRUE(no_file.error().starts_with("cannot write " + (out / "talk.srt").string() + ": ")) << no_file.error();
    EXPECT_EQ(vt::read_file(out / "talk.txt"), "words");
    EXPECT_FALSE(fs::exists(out / "talk.vtt"));
}

// File descriptor 1 is captured inside the inner block. The block ends the capture object's
// lifetime before `printed` is checked.
TEST(transcript_outputs, standard_output_gets_the_planned_text) {
    voxl::TranscriptDocument document;
    document.input = "talk.mp3";
    document.transcript.text = "spoken words";
    document.translation = "gesprochene Worte";
    std::string printed;
    {
        vt::StreamCapture out(1);
        ASSERT_TRUE(voxl::write_transcript_outputs(document, {.formats = {OutputFormat::Text}}).ok());
        printed = out.text();
    }
    EXPECT_EQ(printed, "spoken words\n\n--- translation ---\ngesprochene Worte\n");
}

}  // namespace
