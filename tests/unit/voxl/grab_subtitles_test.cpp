// Subtitle files to clean cues: parsing, cleaning, folding, SRT out, the file choice and
// the cc/auto label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/own_entries.h"
#include "support/test_env.h"
#include "voxl/grab/subtitle_cues.h"
#include "voxl/grab/subtitle_files.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxl::SubtitleCue;

// Each cue becomes "start-end:text|" with times printed by %g, so 2.5 stays "2.5", 3725.0 shows as
// "3725" and 360001.5 shows as "360002" because %g keeps six significant digits; an empty vector
// gives "".
std::string describe(const std::vector<SubtitleCue>& cues) {
    std::string out;
    for (const SubtitleCue& c : cues) {
        char times[64];
        std::snprintf(times, sizeof times, "%g-%g:", c.start_s, c.end_s);
        out += times + c.text + "|";
    }
    return out;
}

// Each input goes through parse_cues and is compared as a describe string, so one expected string
// checks the times, the text and the number of cues at once.
TEST(subtitle_cues, parse_table) {
    struct Case {
        const char* input;
        const char* cues;
    };
    // In the first case the index line "7" is not text, the italic tags go, and the two text lines
    // are joined by one space; the WEBVTT header, the NOTE block and the "align:start" setting
    // after the timing leave no trace.
    const Case cases[] = {
        {"7\n00:00:01,000 --> 00:00:02,500\n<i>Hello</i>\nworld\n", "1-2.5:Hello world|"},
        {"WEBVTT\n\nNOTE a note\n\n00:01.000 --> 00:04.000 align:start\n<c.colorE5E5E5>we<00:00:01.500><c> are</c></c>\n",
         "1-4:we are|"},
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\nCRLF text\r\n\r\n2\r00:00:03,000 --> 00:00:04,000\rCR text\r",
         "1-2:CRLF text|3-4:CR text|"},
        // No text lines, or only markup and spaces: no cue.
        {"00:00:01.000 --> 00:00:02.000\n\n00:00:03.000 --> 00:00:04.000\n<b> </b>  \n", ""},
        {"00:00:01.000 --> 00:00:02.000\nTom &amp; Jerry&nbsp;&nbsp;show\n", "1-2:Tom & Jerry show|"},
        {"00:00:01.000 --> 00:00:02.000\n&lt;b&gt; and &amp;lt;\n", "1-2:<b> and <|"},
        // A "<" that no ">" follows is text.
        {"00:00:01.000 --> 00:00:02.000\na < b\n", "1-2:a < b|"},
        {"00:00:01.000 --> 00:00:02.000\nif x {\n", "1-2:if x {|"},
        {"00:00:01.000 --> 00:00:02.000\n{\\an8}top line\n", "1-2:top line|"},
        // Two cues without a blank line: one block, the second timing line is text.
        {"00:00:01.000 --> 00:00:02.000\none\n00:00:03.000 --> 00:00:04.000\ntwo\n",
         "1-2:one 00:00:03.000 --> 00:00:04.000 two|"},
        // Unreadable times drop the whole block.
        {"1:2:3:4 --> 00:00:05.000\nfour parts\n\nx --> 00:00:05.000\nword\n\n00:00:01.000 --> 00:00:02.000\nkept\n",
         "1-2:kept|"},
        {"\n\n\n\n00:00:01.000 --> 00:00:02.000\nafter blank lines\n", "1-2:after blank lines|"},
    };
    // SCOPED_TRACE puts the raw input into any failure message, since the table rows carry no
    // names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(describe(voxl::parse_cues(c.input)), c.cues);
    }
}

// parse_cue_time accepts a comma or a dot before the fraction, spaces around the text, minutes
// past 59 ("0:75" is 75 s) and unpadded fields ("1:2:3.5" is 3600 + 120 + 3.5 = 3723.5); it
// rejects a bare number without a colon, four fields, non-digits, an empty field and "inf".
TEST(subtitle_cues, cue_times) {
    struct Case {
        const char* text;
        double seconds;  // NaN: no value
    };
    const Case cases[] = {
        {"00:01:02,500", 62.5}, {"00:01:02.500", 62.5}, {" 0:75 ", 75}, {"1:2:3.5", 3723.5},
        {"62.5", NAN},          {"1:2:3:4", NAN},        {"a:00", NAN},  {"00:", NAN},
        {"inf:00", NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = voxl::parse_cue_time(c.text);
        // The streamed `*value` is only evaluated when the expectation fails, that is, when a
        // value is present, so the dereference never touches an empty optional.
        if (std::isnan(c.seconds)) EXPECT_FALSE(value.has_value()) << *value;
        else {
            ASSERT_TRUE(value.has_value());
            EXPECT_DOUBLE_EQ(*value, c.seconds);
        }
    }
}

TEST(subtitle_cues, rolling_captions_fold_into_the_last_kept_cue) {
    auto cues = [](std::vector<const char*> texts) {
        std::vector<SubtitleCue> out;
        double t = 0;
        // The comma operator appends the cue and then moves t on by one second, keeping the spans
        // back to back.
        for (const char* text : texts) out.push_back({text, t, t + 1}), t += 1;
        return out;
    };
    EXPECT_EQ(describe(voxl::merge_rolling_cues(cues({"I", "I think", "I think so"}))), "0-3:I think so|");
    EXPECT_EQ(describe(voxl::merge_rolling_cues(cues({"I", "It is"}))), "0-2:It is|");
    EXPECT_EQ(describe(voxl::merge_rolling_cues(cues({"Yes", "No", "Yes"}))), "0-1:Yes|1-2:No|2-3:Yes|");
    EXPECT_EQ(describe(voxl::merge_rolling_cues(cues({"same", "same"}))), "0-2:same|");
}

// The negative start is written as 00:00:00,000, and 3725.0004 s is 1 h 2 min 5 s with the 0.4 ms
// rounded away; 360000 s is 100 hours, so the hour field grows to three digits and still parses
// back.
TEST(subtitle_cues, srt_out_and_back) {
    const std::vector<SubtitleCue> cues = {{"first", -0.2, 3725.0004}, {"second", 360000, 360001.5}};
    const std::string srt = voxl::cues_to_srt(cues);
    // Each cue is its index, its timing line and its text, followed by one blank line, including
    // after the last cue.
    EXPECT_EQ(srt, "1\n00:00:00,000 --> 01:02:05,000\nfirst\n\n2\n100:00:00,000 --> 100:00:01,500\nsecond\n\n");
    EXPECT_EQ(describe(voxl::parse_cues(srt)), "0-3725:first|360000-360002:second|");
    EXPECT_EQ(voxl::cues_to_srt({}), "");
}

// Every listed file is written into a fresh temporary folder, then one file link and one folder
// link are added; both carry the en tag, so the en cases would pick them if links counted.
// "c.ja.SRT" does not win the srt step, so that step matches the lowercase extension only, while
// the language match ignores case ("Talk.ZH-HANS.SRT").
TEST(subtitle_files, choice_by_language_then_srt_then_first) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> preferred;
        const char* chosen;  // "" for none
    };
    const Case cases[] = {
        {{"a.en.srt", "a.zh.srt"}, {"zh-Hans", "en"}, "a.zh.srt"},
        {{"a.en.srt", "a.fr.srt"}, {"zh-Hans", "en"}, "a.en.srt"},
        {{"x.en-US.vtt"}, {"zh-Hans", "en"}, "x.en-US.vtt"},
        {{"Talk.ZH-HANS.SRT"}, {"zh-Hans"}, "Talk.ZH-HANS.SRT"},
        {{"b.ja.vtt", "a.srt"}, {"en"}, "a.srt"},
        {{"b.ja.vtt", "c.ja.SRT"}, {"en"}, "b.ja.vtt"},
        {{"notes.txt", "audio.mp3"}, {"en"}, ""},
        {{"one/two/deep.en.srt"}, {"en"}, "deep.en.srt"},
        {{"one/two/three/too-deep.en.srt"}, {"en"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        // A new TempDir for each case keeps the files of earlier cases out of the choice.
        vt::TempDir dir;
        for (const std::string& file : c.files) vt::write_file(dir.path() / file, "x");
        // Links are never candidates, nor are they followed into other folders.
        vt::TempDir elsewhere;
        vt::write_file(elsewhere.path() / "linked.en.srt", "x");
        std::filesystem::create_symlink(elsewhere.path() / "linked.en.srt", dir.path() / "0-link.en.srt");
        std::filesystem::create_directory_symlink(elsewhere.path(), dir.path() / "0-folder-link");
        auto folder = voxloom::files::open_folder(dir.path());
        ASSERT_TRUE(folder);
        const auto chosen = voxl::choose_subtitle_file(folder.value().get(), c.preferred);
        if (std::string(c.chosen).empty()) {
            EXPECT_FALSE(chosen.has_value());
            continue;
        }
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->path.filename().string(), c.chosen);
        // The returned path is relative to the searched folder, which is why two nested folders
        // still give the bare "deep.en.srt" as the filename.
        EXPECT_FALSE(chosen->path.is_absolute());  // below the folder searched
    }
    // A folder handle of -1 gives no choice rather than an error.
    EXPECT_FALSE(voxl::choose_subtitle_file(-1, {"en"}).has_value());
    EXPECT_EQ(voxl::subtitle_lang_tag("Talk.zh-Hans.srt"), "zh-Hans");
    // With no tag between two dots, the whole stem is returned, so "audio.srt" yields "audio".
    EXPECT_EQ(voxl::subtitle_lang_tag("audio.srt"), "audio");
}

// A language found in the first list gives "cc" ("en-US" serves "en"); found only in the second
// gives "auto", with case ignored ("ZH-Hans" against "zh-hans"); empty lists or an empty language
// fall back to "cc".
TEST(subtitle_files, cc_or_auto_from_the_reported_tracks) {
    EXPECT_EQ(voxl::subtitle_source({"en-US"}, {"en"}, "en"), "cc");
    EXPECT_EQ(voxl::subtitle_source({}, {"en", "fr"}, "en"), "auto");
    EXPECT_EQ(voxl::subtitle_source({}, {}, "en"), "cc");
    EXPECT_EQ(voxl::subtitle_source({"en"}, {}, ""), "cc");
    EXPECT_EQ(voxl::subtitle_source({"fr"}, {"ZH-Hans"}, "zh-hans"), "auto");
}

}  // namespace
