// The pieces of `voxl transcribe` that need no engine process: speaker labels and the
// diarize reply, the option values, the folder listing, the timing settings and the
// clip helpers.
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/line_server.h"
#include "support/stream_capture.h"
#include "support/test_env.h"
#include "voxl/engine/voxl_timings.h"
#include "voxl/transcribe/clip_cutter.h"
#include "voxl/transcribe/media_inputs.h"
#include "voxl/transcribe/speaker_labels.h"
#include "voxl/transcribe/transcribe_options.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;
using namespace std::chrono_literals;

namespace {

// Each segment carries only a start time and a text, with no end, so the labelling cases below
// turn only on where a segment starts.
std::vector<voxloom::TranscriptSegment> segments(std::initializer_list<std::pair<double, const char*>> rows) {
    std::vector<voxloom::TranscriptSegment> out;
    for (const auto& [start, text] : rows) out.push_back({Json{{"start", start}, {"text", text}}});
    return out;
}

// A null speaker leaves the "speaker" key out entirely; that is how the '?' case and the "label"
// case get a turn with no usable speaker name.
Json turn(double start, double end, Json speaker) {
    Json t = {{"start", start}, {"end", end}};
    if (!speaker.is_null()) t["speaker"] = speaker;
    return t;
}

}  // namespace

TEST(voxl_speaker_labels, segments_go_to_the_turn_holding_their_start) {
    struct Case {
        const char* name;
        std::vector<voxloom::TranscriptSegment> segs;
        std::vector<Json> turns;
        std::string expected;
    };
    // Two adjacent turns, [0, 5) for A and [5, 9) for B, shared by most cases below.
    const std::vector<Json> ab = {turn(0, 5, "A"), turn(5, 9, "B")};
    // In the first case, starts 1 and 4 fall in A and 6 falls in B. Start 12 lies outside every
    // turn, so it takes the first turn, A, and opens a new line because the speaker changed from
    // B. In the second case, start 5 is both A's end and B's start, and it goes to B.
    const Case cases[] = {
        {"outside every turn takes the first turn and a new line",
         segments({{1, "one"}, {4, "two"}, {6, "three"}, {12, "four"}}), ab, "[A] one two\n[B] three\n[A] four"},
        {"a turn's end belongs to the next turn", segments({{5, "five"}}), ab, "[B] five"},
        {"segment text is trimmed and empty segments are skipped",
         segments({{0.5, "  hi  "}, {1, "   "}, {6, "there"}}), ab, "[A] hi\n[B] there"},
        {"no turns leaves the text", segments({{1, "one"}}), {}, "whole text"},
        {"no segments labels the whole text with the first speaker", {}, ab, "[A] whole text"},
        {"only empty segments likewise", segments({{1, " "}}), ab, "[A] whole text"},
        {"a turn without a speaker name labels '?'", segments({{1, "one"}}), {turn(0, 5, nullptr)}, "[?] one"},
        {"label stands in for a missing speaker", segments({{1, "one"}}),
         {Json{{"start", 0}, {"end", 5}, {"speaker", 3}, {"label", "L"}}}, "[L] one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole text is used only when no segment has text left after trimming. With no turns
        // it comes back unlabelled; otherwise it gets the first turn's speaker.
        EXPECT_EQ(voxl::label_speakers("whole text", c.segs, c.turns), c.expected);
    }
}

namespace {

// One recognised passage of 4 s of one voice and 3 s of another, with its timed words.
voxloom::TranscriptSegment passage(const char* text_override = nullptr) {
    // The first voice's last word, "nine", ends at 3.95. The second voice's first word, "please",
    // starts at 4.02, which leaves a 70 ms gap between them.
    const std::pair<const char*, std::pair<double, double>> rows[] = {
        {"good", {0.19, 0.5}}, {"morning", {0.5, 1.1}}, {"everybody", {1.1, 1.9}}, {"the", {1.9, 2.1}},
        {"train", {2.1, 2.6}}, {"leaves", {2.6, 3.1}}, {"at", {3.1, 3.3}}, {"nine", {3.3, 3.95}},
        {"please", {4.02, 4.5}}, {"send", {4.5, 4.9}}, {"the", {4.9, 5.3}}, {"budget", {5.3, 6.92}}};
    Json words = Json::array();
    std::string text;
    for (const auto& [word, times] : rows) {
        words.push_back(Json{{"text", word}, {"start", times.first}, {"end", times.second}});
        // The text is the words joined by single spaces, so by default the text and the timed
        // words agree word for word.
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    // An override changes only the text and keeps every timed word. This gives the case where the
    // words no longer make up the text.
    return {Json{{"start", 0.19}, {"end", 6.92}, {"text", text_override ? text_override : text}, {"words", words}}};
}

}  // namespace

TEST(voxl_speaker_labels, a_speaker_change_inside_a_passage_cuts_it_at_the_nearest_word_boundary) {
    struct Case {
        const char* name;
        std::vector<voxloom::TranscriptSegment> segs;
        std::vector<Json> turns;
        std::vector<std::tuple<double, double, std::string>> pieces;  // start, end, text
        std::string labelled;
    };
    // The change at 3.99 falls inside the gap between "nine" (ending 3.95) and "please" (starting
    // 4.02), so the cut lands there without splitting a word.
    const std::vector<Json> at_399 = {turn(0, 3.99, "SPEAKER_00"), turn(3.99, 7.05, "SPEAKER_01")};
    const std::string first = "good morning everybody the train leaves at nine";
    const std::string second = "please send the budget";
    // Second case, traced: the change at 3.15 lies inside "at" (3.1 to 3.3). The boundary at 3.1
    // is 0.05 away and the one at 3.3 is 0.15 away, so the cut goes to 3.1. The piece from 3.1 to
    // 6.92 starts inside SPEAKER_00's turn, yet it overlaps SPEAKER_01 by 3.77 s against
    // SPEAKER_00's 0.05 s, so it is labelled SPEAKER_01.
    const Case cases[] = {
        {"cut at the pause-free change", {passage()}, at_399,
         {{0.19, 3.95, first}, {4.02, 6.92, second}},
         "[SPEAKER_00] " + first + "\n[SPEAKER_01] " + second},
        {"the cut goes to the boundary nearest the change, the piece to the voice it overlaps most", {passage()},
         {turn(0, 3.15, "SPEAKER_00"), turn(3.15, 7.05, "SPEAKER_01")},
         {{0.19, 3.1, "good morning everybody the train leaves"}, {3.1, 6.92, "at nine " + second}},
         "[SPEAKER_00] good morning everybody the train leaves\n[SPEAKER_01] at nine " + second},
        {"words that do not make the text are not used", {passage("good morning")}, at_399,
         {{0.19, 6.92, "good morning"}}, "[SPEAKER_00] good morning"},
        {"one speaker cuts nothing", {passage()}, {turn(0, 7.05, "SPEAKER_00")},
         {{0.19, 6.92, first + " " + second}}, "[SPEAKER_00] " + first + " " + second},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cut = voxl::cut_at_speaker_changes(c.segs, c.turns);
        std::vector<std::tuple<double, double, std::string>> got;
        // Pieces are compared by start, end and text together, so a cut at the wrong time fails
        // even when the texts match.
        for (const auto& piece : cut) got.emplace_back(piece.start_s(), piece.end_s(), piece.text());
        EXPECT_EQ(got, c.pieces);
        // The cut pieces go through the same label_speakers as plain segments, with the same
        // turns.
        EXPECT_EQ(voxl::label_speakers("whole text", cut, c.turns), c.labelled);
    }
}

TEST(voxl_speaker_labels, diarize_reply_cases) {
    struct Case {
        const char* name;
        Json reply;
        std::optional<std::size_t> turns;  // nothing: an error
        std::string error;
    };
    // The keys are tried in the order segments, speaker_segments, result. The first one present
    // decides. A value there that is not a list gives zero turns rather than falling through to
    // the next key.
    const Case cases[] = {
        {"segments first", Json{{"success", true}, {"segments", {turn(0, 1, "A")}}, {"result", Json::array()}}, 1u, ""},
        {"then speaker_segments", Json{{"success", true}, {"speaker_segments", {turn(0, 1, "A"), turn(1, 2, "B")}}}, 2u, ""},
        {"then result", Json{{"success", true}, {"result", {turn(0, 1, "A")}}}, 1u, ""},
        {"the first key present decides even when it is no list",
         Json{{"success", true}, {"segments", "text"}, {"speaker_segments", {turn(0, 1, "A")}}}, 0u, ""},
        {"none of them", Json{{"success", true}}, 0u, ""},
        {"failure with its error", Json{{"success", false}, {"error", "no speech"}}, std::nullopt, "no speech"},
        {"failure without error", Json{{"success", false}}, std::nullopt, "diarization failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vt::LineServer server([&](const std::string&) { return c.reply.dump() + "\n"; });
        // The endpoint token here is made of 'b's. None of these cases looks at it; only the
        // command and the audio path of the request are checked.
        auto turns = voxl::diarize_file({voxl::EngineKind::Speech, server.port(), std::string(64, 'b')}, "/a/b.wav");
        if (c.turns) {
            ASSERT_TRUE(turns.ok()) << turns.error();
            EXPECT_EQ(turns.value().size(), *c.turns);
        } else {
            ASSERT_FALSE(turns.ok());
            EXPECT_EQ(turns.error(), c.error);
        }
        // The request is checked in every case, failures included, so a failed reply still follows
        // exactly one diarize_audio request.
        const Json request = Json::parse(server.requests().at(0));
        EXPECT_EQ(request.at("command"), "diarize_audio");
        EXPECT_EQ(request.at("audio_path"), "/a/b.wav");
    }
}

TEST(voxl_transcribe_options, format_values) {
    struct Case {
        std::vector<std::string> values;
        std::vector<voxl::OutputFormat> expected;  // empty: refused
        std::string refused;
    };
    using F = voxl::OutputFormat;
    // Values are split on commas and each piece is trimmed. Empty pieces are dropped, and
    // duplicates are kept, as "text" appears twice in the result. When no piece is left, including
    // with no values at all, the list is just Text. Matching is case-sensitive, so "SRT" is
    // refused and named in the error.
    const Case cases[] = {
        {{"srt,json", "vtt"}, {F::Srt, F::Json, F::Vtt}, ""},
        {{" text , markdown ", "text"}, {F::Text, F::Markdown, F::Text}, ""},
        {{",,,"}, {F::Text}, ""},
        {{}, {F::Text}, ""},
        {{"verbose_json"}, {F::VerboseJson}, ""},
        {{"json", "SRT"}, {}, "SRT"},
        {{"docx"}, {}, "docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        auto formats = voxl::parse_formats(c.values);
        // An empty expected list marks a refused case; no accepted input yields an empty list.
        if (c.expected.empty()) {
            ASSERT_FALSE(formats.ok());
            EXPECT_EQ(formats.error(), "unsupported --format '" + c.refused +
                                           "'\n  supported: text, json, verbose_json, srt, vtt, markdown");
        } else {
            ASSERT_TRUE(formats.ok()) << formats.error();
            EXPECT_EQ(formats.value(), c.expected);
        }
    }
}

TEST(voxl_transcribe_options, max_duration_values) {
    struct Case {
        std::string value;
        std::optional<std::uint32_t> seconds;
    };
    // Surrounding spaces are trimmed and one leading '+' is accepted. The value must fit 1 to
    // 4294967295 (the uint32 maximum). Zero, units, fractions, a minus sign, a doubled '+',
    // overflow by one, and empty or blank text are all refused.
    const Case cases[] = {
        {"60", 60u}, {" 90 ", 90u}, {"+5", 5u}, {"4294967295", 4294967295u},
        {"0", std::nullopt}, {"60s", std::nullopt}, {"1.5", std::nullopt}, {"-3", std::nullopt},
        {"++5", std::nullopt}, {"4294967296", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.value + "'");
        auto seconds = voxl::parse_max_duration(c.value);
        if (c.seconds) {
            ASSERT_TRUE(seconds.ok()) << seconds.error();
            EXPECT_EQ(seconds.value(), *c.seconds);
        } else {
            ASSERT_FALSE(seconds.ok());
            // The refusal quotes the raw value, untrimmed, between the quotes.
            EXPECT_EQ(seconds.error(), "--max-duration wants a positive number of seconds, got '" + c.value + "'");
        }
    }
}

TEST(voxl_transcribe_options, last_value_wins_and_defaults) {
    // "-m" and "--model" set the same option, and the later "m2" replaces "m1". "--speakers 3" has
    // to be accepted but is not checked below.
    auto parsed = voxl::parse_command_args({"a.wav", "-m", "m1", "--model", "m2", "-l", "en", "--speakers", "3",
                                            "--translate-to", "de", "--diarize", "-o", "out"},
                                           voxl::transcribe_option_table());
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    auto settings = voxl::transcribe_settings(parsed.value());
    ASSERT_TRUE(settings.ok()) << settings.error();
    EXPECT_EQ(settings.value().model, "m2");
    EXPECT_EQ(settings.value().language, "en");
    EXPECT_EQ(settings.value().translate_to, std::optional<std::string>("de"));
    EXPECT_TRUE(settings.value().diarize);
    EXPECT_EQ(settings.value().output_dir, std::optional<fs::path>("out"));
    // Without --max-duration the limit stays unset rather than taking a default.
    EXPECT_FALSE(settings.value().max_duration_s);

    auto bare = voxl::parse_command_args({"a.wav"}, voxl::transcribe_option_table());
    ASSERT_TRUE(bare.ok());
    auto defaults = voxl::transcribe_settings(bare.value());
    ASSERT_TRUE(defaults.ok());
    // The defaults apply when only an input is given: model x_asr_zh_en, language zh, and one Text
    // format.
    EXPECT_EQ(defaults.value().model, "x_asr_zh_en");
    EXPECT_EQ(defaults.value().language, "zh");
    EXPECT_EQ(defaults.value().formats, std::vector<voxl::OutputFormat>{voxl::OutputFormat::Text});
}

TEST(voxl_media_inputs, folder_lists_its_own_media_files_in_byte_order) {
    vt::TempDir dir;
    // "sub/d.wav" sits in a subfolder and is not listed. ".mp3" is a name with no stem and is not
    // listed. "c.WEBM" is listed, so extensions match whatever their case.
    for (const char* name : {"b.mp3", "A.wav", "notes.txt", "c.WEBM", ".mp3", "sub/d.wav"})
        vt::write_file(dir / name, "x");
    fs::create_directory(dir / "folder.mp4");  // a folder is no media file
    // A link to a media file counts as a file and is listed. A dangling link, pointing at a file
    // never written, is not.
    fs::create_symlink(dir / "b.mp3", dir / "link.ogg");
    fs::create_symlink(dir / "gone.wav", dir / "dangling.wav");

    auto listed = voxl::list_media_files(dir.path());
    ASSERT_TRUE(listed.ok()) << listed.error();
    std::vector<std::string> names;
    for (const auto& path : listed.value().files) names.push_back(path.filename().string());
    EXPECT_EQ(listed.value().too_long, std::vector<fs::path>{});
    // This is byte order: 'A' (0x41) sorts before 'b' (0x62), so uppercase names come before
    // lowercase ones.
    EXPECT_EQ(names, (std::vector<std::string>{"A.wav", "b.mp3", "c.WEBM", "link.ogg"}));
}

namespace {
// Only the paths are compared; the listed flag is checked separately.
std::vector<fs::path> collected_input_paths(const std::vector<voxl::MediaInput>& inputs) {
    std::vector<fs::path> paths;
    for (const auto& input : inputs) paths.push_back(input.path);
    return paths;
}
}  // namespace

TEST(voxl_media_inputs, collecting_inputs) {
    vt::TempDir dir;
    vt::write_file(dir / "media/b.mp3", "x");
    vt::write_file(dir / "media/a.wav", "x");
    vt::write_file(dir / "notes.txt", "x");
    fs::create_directory(dir / "empty");

    // Named files are taken whatever their extension; nothing is removed.
    auto inputs = voxl::collect_inputs({(dir / "notes.txt").string(), (dir / "media").string(),
                                        (dir / "media/a.wav").string(), (dir / "empty").string()});
    ASSERT_TRUE(inputs.ok()) << inputs.error();
    // The order follows the arguments. The folder expands in place, sorted, with a.wav before
    // b.mp3. The empty folder adds nothing, and a.wav appears twice, once from the folder and once
    // by name.
    const std::vector<fs::path> expected = {dir / "notes.txt", dir / "media/a.wav", dir / "media/b.mp3",
                                            dir / "media/a.wav"};
    EXPECT_EQ(collected_input_paths(inputs.value()), expected);
    // The folder's files are opened in the folder listed, as the files listed; named ones by their paths.
    EXPECT_FALSE(inputs.value()[0].listed);
    // Index 1 is media/a.wav as found through the folder listing; index 3 is the same file named
    // directly.
    EXPECT_TRUE(inputs.value()[1].listed);
    EXPECT_FALSE(inputs.value()[3].listed);

    // One missing path fails the whole collection even though the folder before it is fine. The
    // error quotes the path as given.
    auto missing = voxl::collect_inputs({(dir / "media").string(), "no/such.wav"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "no such file: no/such.wav");
}

// A folder given by name lies near the system's path limit (PATH_MAX, 4096 bytes with the
// closing NUL): its media files whose paths reach past it are named, not lost without a word.
TEST(voxl_media_inputs, files_past_the_path_limit_are_named) {
    vt::TempDir dir;
    const std::string level = "第二季 Season two – recordings of the council meetings, unedited";
    fs::path folder = dir / "Aufnahmen – 录音";
    while (folder.native().size() + level.size() + 1 < 3900) folder /= level;
    folder /= std::string(3950 - folder.native().size() - 1, '_');  // the path ends at 3,950 bytes
    fs::create_directories(folder);
    vt::write_file(folder / "kept.wav", "x");
    // Names that end the path at the given length in bytes.
    const auto ending_at = [&](std::size_t length, char fill, const std::string& extension) {
        // The file name is sized so that folder, separator, name and extension together come to
        // exactly `length` bytes.
        return std::string(length - folder.native().size() - 1 - extension.size(), fill) + extension;
    };
    // A path of 4095 bytes still fits PATH_MAX with its NUL, so this file must be listed.
    const fs::path at_limit = vt::write_file_below(folder, {}, ending_at(PATH_MAX - 1, 'a', ".mp3"), "x");
    // A path of 4096 bytes leaves no room for the NUL, so this is the shortest path that must be
    // left out and named.
    const fs::path past_limit = vt::write_file_below(folder, {}, ending_at(PATH_MAX, 'p', ".OGG"), "x");
    const fs::path far_past = vt::write_file_below(folder, {}, ending_at(PATH_MAX + 60, 'f', ".flac"), "x");
    (void)vt::write_file_below(folder, {}, ending_at(PATH_MAX + 10, 't', ".txt"), "x");  // not media
    (void)vt::write_file_below(folder, {ending_at(PATH_MAX + 20, 'd', ".wav")}, "inside.wav", "x");  // a folder

    // Captures file descriptor 2, so warnings written to standard error are caught.
    voxloom::testkit::StreamCapture err(2);
    auto inputs = voxl::collect_inputs({folder.string()});
    const std::string warnings = err.text();
    ASSERT_TRUE(inputs.ok()) << inputs.error();
    // at_limit's name begins with 'a', which sorts before "kept.wav".
    EXPECT_EQ(collected_input_paths(inputs.value()), (std::vector<fs::path>{at_limit, folder / "kept.wav"}));
    std::string expected;
    // The warnings come in byte order too: far_past's name starts with 'f' and past_limit's with
    // 'p'.
    for (const fs::path& left_out : {far_past, past_limit})
        expected += "voxl: warning: left out " + left_out.string() +
                    ": its path is longer than the system allows (4096 bytes)\n";
    EXPECT_EQ(warnings, expected);
}

TEST(voxl_timings, test_overrides_change_only_what_they_name) {
    const voxl::VoxlTimings defaults;
    EXPECT_EQ(defaults.ready_timeout_ms, 90s);
    EXPECT_EQ(defaults.poll_interval_ms, 500ms);
    EXPECT_EQ(defaults.task_deadline_ms, 6h);
    EXPECT_EQ(defaults.stall_limit_ms, 10min);
    EXPECT_EQ(defaults.start_attempts, 5);

    // Pieces are comma-separated name=value pairs, with spaces around names, values and commas
    // ignored. Unknown names and pieces without '=' are skipped silently, and so is the negative
    // poll interval.
    const auto changed = voxl::parse_timings(" ready_timeout_ms=1500, stall_limit_ms = 2000,start_attempts=2,"
                                             "poll_interval_ms=-5,unknown_ms=1,garbage");
    EXPECT_EQ(changed.ready_timeout_ms, 1500ms);
    EXPECT_EQ(changed.stall_limit_ms, 2000ms);
    EXPECT_EQ(changed.start_attempts, 2);
    EXPECT_EQ(changed.poll_interval_ms, 500ms);  // a negative value is ignored
    EXPECT_EQ(changed.task_deadline_ms, 6h);

    // short_seconds drops a zero fraction (90s) and keeps a non-zero one (1.5s). long_duration
    // picks the largest whole unit: minutes, then seconds, then ms.
    EXPECT_EQ(voxl::short_seconds(90s), "90s");
    EXPECT_EQ(voxl::short_seconds(1500ms), "1.5s");
    EXPECT_EQ(voxl::long_duration(10min), "10 minutes");
    EXPECT_EQ(voxl::long_duration(2s), "2 seconds");
    EXPECT_EQ(voxl::long_duration(250ms), "250 ms");
}

TEST(voxl_clip_cutter, ffmpeg_command_and_error_lines) {
    const auto args = voxl::clip_arguments("concat:a.wav|b.wav", 60, "/tmp/x/clip.wav");
    const auto input = std::find(args.begin(), args.end(), "-i");
    // The three values after "-i" are indexed next, so they must exist within the arguments.
    ASSERT_LT(input + 3, args.end());
    // The input is an absolute path: neither an option nor one of ffmpeg's protocols.
    EXPECT_EQ(input[1], (fs::current_path() / "concat:a.wav|b.wav").string());
    EXPECT_EQ(input[2], "-t");
    EXPECT_EQ(input[3], "60");
    EXPECT_EQ(args.back(), "/tmp/x/clip.wav");

    // Only the last three lines are kept, joined by " / ". One line comes back as it is, and empty
    // input comes back empty.
    EXPECT_EQ(voxl::last_lines_joined("a\nb\nc\nd"), "b / c / d");
    EXPECT_EQ(voxl::last_lines_joined("only"), "only");
    EXPECT_EQ(voxl::last_lines_joined(""), "");
}

TEST(voxl_clip_cutter, same_stems_get_their_own_clips_and_all_go_at_the_end) {
    vt::TempDir dir;
    // Two different sounds whose file names give the same clip name.
    vt::write_file(dir / "notes.wav", "plain text, not sound");
    const fs::path one = dir / "a/talk.wav";
    const fs::path two = dir / "b/talk.wav";
    fs::create_directories(one.parent_path());
    fs::create_directories(two.parent_path());
    // sox writes 3 s of 440 Hz and, below, 5 s of 880 Hz, both 16 kHz mono 16-bit, so the two
    // clips differ in content but not in format.
    ASSERT_EQ(std::system(("sox -n -r 16000 -c 1 -b 16 '" + one.string() + "' synth 3 sine 440 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("sox -n -r 16000 -c 1 -b 16 '" + two.string() + "' synth 5 sine 880 2>/dev/null").c_str()), 0);

    std::vector<fs::path> clips;
    {
        // 4242 stands as the run's pid and appears in every clip folder's name.
        voxl::ClipFolders folders(dir / "tmp", 4242);
        fs::create_directories(dir / "tmp");
        for (const auto& input : {one, two}) {
            // The arguments are the input path, the name used in messages, the seconds to keep,
            // and the ffmpeg program to run.
            auto clip = folders.cut(input, input.string(), 2, "ffmpeg");
            ASSERT_TRUE(clip.ok()) << clip.error();
            clips.push_back(clip.value());
        }
        ASSERT_NE(clips[0], clips[1]);
        // The folder name is voxl_cut_, the pid, and the input's stem. A second input with the
        // same stem gets "_2" instead of sharing the folder.
        EXPECT_EQ(clips[0].parent_path().filename(), "voxl_cut_4242_talk");
        EXPECT_EQ(clips[1].parent_path().filename(), "voxl_cut_4242_talk_2");
        // Each clip holds two seconds of its own input (different tones give different bytes).
        EXPECT_EQ(fs::file_size(clips[0]), fs::file_size(clips[1]));
        EXPECT_NE(vt::read_file(clips[0]), vt::read_file(clips[1]));

        auto bad = folders.cut(dir / "notes.wav", (dir / "notes.wav").string(), 2, "ffmpeg");
        ASSERT_FALSE(bad.ok());
        EXPECT_EQ(bad.error().rfind("ffmpeg could not cut the first 2s of " + (dir / "notes.wav").string() + ": ", 0), 0u)
            << bad.error();
        // Three folders, the failed cut of notes.wav included, so a failure still leaves a folder
        // for the destructor to remove.
        EXPECT_EQ(folders.folders().size(), 3u);
    }
    // Leaving the block destroys ClipFolders, and every folder it made must be gone with it.
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "clip folders outlived their run";
}

TEST(voxl_clip_cutter, a_file_that_names_other_files_is_not_cut) {
    vt::TempDir dir;
    // Sound the user keeps elsewhere, named by a playlist and by a list of files to join.
    const fs::path secret = dir / "secret.mp3";
    // ffmpeg's lavfi sine source writes 3 s of tone, so the file is real sound longer than the 2 s
    // cut.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -f lavfi -i sine=d=3 '" + secret.string() + "'").c_str()), 0);
    // An HLS playlist whose only entry is the sound's absolute path. Cutting it would read
    // secret.mp3 through the playlist.
    vt::write_file(dir / "playlist.mp3",
                   "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:3.0,\n" + secret.string() + "\n#EXT-X-ENDLIST\n");
    // An ffconcat list that names the same sound by a path relative to itself.
    vt::write_file(dir / "joined.wav", "ffconcat version 1.0\nfile 'secret.mp3'\n");
    fs::create_directories(dir / "tmp");
    voxl::ClipFolders folders(dir / "tmp", 4242);
    ASSERT_TRUE(folders.cut(secret, secret.string(), 2, "ffmpeg").ok()) << "the sound itself is cut";
    for (const char* name : {"playlist.mp3", "joined.wav"}) {
        SCOPED_TRACE(name);
        auto clip = folders.cut(dir / name, (dir / name).string(), 2, "ffmpeg");
        // If the cut wrongly succeeds, the message shows the clip it produced.
        ASSERT_FALSE(clip.ok()) << "cut from " << clip.value();
        EXPECT_EQ(clip.error().rfind("ffmpeg could not cut the first 2s of " + (dir / name).string() + ": ", 0), 0u)
            << clip.error();
    }
}

TEST(voxl_clip_cutter, folders_of_a_killed_run_go_at_the_next_start) {
    vt::TempDir dir;
    // The child exits at once and is reaped, which gives a pid whose process has ended.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    struct Case {
        std::string name;
        bool stays;
    };
    // Only folders with the voxl_cut_ prefix and the ended pid go. Folders of this live test
    // process, of the run's own pid 4242, with a non-numeric pid, or with another prefix stay.
    const Case cases[] = {
        {"voxl_cut_" + dead + "_talk", false},
        {"voxl_cut_" + dead + "_talk_2", false},
        {"voxl_cut_" + std::to_string(::getpid()) + "_talk", true},  // a run under way
        {"voxl_cut_4242_talk", true},                               // this run's own pid
        {"voxl_cut_x_talk", true},
        {"other_" + dead + "_talk", true},
    };
    for (const Case& c : cases) vt::write_file(dir / c.name / "clip.wav", "RIFF");
    { voxl::ClipFolders folders(dir.path(), 4242); }
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
}

TEST(voxl_media_inputs, a_wav_cut_short_is_told_by_its_header) {
    // RIFF header, a fmt chunk of 16 bytes, then the data chunk's header.
    auto wav = [](std::uint32_t riff_size, std::uint32_t data_size, std::size_t data_bytes, bool list = false) {
        // Writes a 32-bit value least-significant byte first, as the RIFF sizes are stored.
        auto le = [](std::uint32_t v) {
            return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        };
        std::string bytes = "RIFF" + le(riff_size) + "WAVE" + "fmt " + le(16) + std::string(16, '\1');
        // The chunk's size is 3, and one pad byte follows to keep the next chunk on an even
        // offset.
        if (list) bytes += "LIST" + le(3) + "abc" + std::string(1, '\0');  // an odd size is padded
        return bytes + "data" + le(data_size) + std::string(data_bytes, '\0');
    };
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<std::string> truncation;
    };
    // The header promises riff_size + 8 bytes. "whole" holds 12 + 24 + 8 + 100 = 144 = 136 + 8.
    // "after a padded chunk" holds 36 + 12 + 8 + 10 = 66 of 96048 + 8. All-ones and zero sizes,
    // missing RIFF magic and files too short to hold a header all give no verdict.
    const Case cases[] = {
        {"whole", wav(136, 100, 100), std::nullopt},
        {"data cut short", wav(96036, 96000, 100), "the file ends at 144 of the 96044 bytes its header gives"},
        {"after a padded chunk", wav(96048, 96000, 10, true), "the file ends at 66 of the 96056 bytes its header gives"},
        {"header alone", wav(96036, 96000, 0), "the file ends at 44 of the 96044 bytes its header gives"},
        {"a stream's sizes", wav(0xFFFFFFFFu, 0xFFFFFFFFu, 10), std::nullopt},
        {"zero sizes", wav(0, 0, 10), std::nullopt},
        {"no data chunk, RIFF size too long", wav(5000, 0, 0).substr(0, 36), "the file ends at 36 of the 5008 bytes its header gives"},
        {"not a WAV", "ID3" + std::string(100, 'x'), std::nullopt},
        {"too short", "RIFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The second argument is the file's size, given apart from the bytes.
        EXPECT_EQ(voxl::wav_truncation(c.bytes, c.bytes.size()), c.truncation);
    }
}
