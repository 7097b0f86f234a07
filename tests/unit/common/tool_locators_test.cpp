/*
 * Tests file_name_from_title, which turns a title into a file name stem, and find_ffmpeg, which
 * searches a set of places named by environment variables on a fake home. The title cases cover
 * forbidden and control characters replaced by underscores, trimming of spaces and dots,
 * shortening of space runs, and cutting to 90 characters and kTitleNameMaxBytes bytes. The search
 * test adds files one at a time and checks that each higher-priority place takes over.
 */
#include "common/tool_locators.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "support/test_env.h"

namespace voxloom {
namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(tool_locators, file_name_from_title) {
    struct Case {
        std::string title;
        std::string expected;
    };
    // A leading tab becomes an underscore instead of being trimmed, so replacement runs before
    // trimming. Space runs shrink by pairs: two spaces become one, while three or four become two.
    const Case cases[] = {
        {"", "untitled"},
        {"     ", "untitled"},
        {"...", "untitled"},
        {" . . ", "untitled"},
        {"a/b:c", "a_b_c"},
        {"\\/:*?\"<>|", "_________"},
        {". hidden .", "hidden"},
        {"word    word", "word  word"},
        {"a  b", "a b"},
        {"a   b", "a  b"},
        {"\tstarts with a tab", "_starts with a tab"},
        {"bell\x07" "and\x1f" "del\x7f", "bell_and_del_"},
        {"next line\xc2\x85", "next line_"},                  // U+0085 is a control, not trimmed
        {"talk\u202Egpj.exe", "talk_gpj.exe"},                 // bidi controls would reorder the name
        {"\u200Fright\u2066to\u2069left\u2028", "_right_to_left_"},
        {"zero\u200Bwidth\uFEFF\u00AD\U000E0041", "zero_width___"},  // invisible format characters
        {"\xe3\x80\x80ideographic space\xc2\xa0", "ideographic space"},  // U+3000 and U+00A0 are
        {"\xe4\xb8\xad\xe6\x96\x87 title", "\xe4\xb8\xad\xe6\x96\x87 title"},
        {repeat("a", 100), repeat("a", 90)},
        {repeat("\xe4\xb8\xad", 100), repeat("\xe4\xb8\xad", 50)},  // 90 characters are too many bytes
        {repeat("\xf0\x9f\x98\x80", 70), repeat("\xf0\x9f\x98\x80", 37)},  // emoji: whole ones only
        {repeat("\xe4\xb8\xad", 40) + repeat("a", 40), repeat("\xe4\xb8\xad", 40) + repeat("a", 30)},
        {repeat("a", 89) + ".bcd", repeat("a", 89) + "."},          // a dot brought to the end stays
        {repeat("a", 89) + " bcd", repeat("a", 89)},                // a space brought to the end goes
        {"  ..  .title.  ..  ", ".title."},  // each trim runs once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string stem = file_name_from_title(c.title);
        EXPECT_EQ(stem, c.expected);
        // Each stem must meet both limits whatever the case expects, so a case cannot pass with an
        // over-long expected value.
        EXPECT_LE(text::char_count(stem), 90u);
        EXPECT_LE(stem.size(), kTitleNameMaxBytes);
    }
    EXPECT_EQ(ytdlp_title_template(), "%(title).150B.%(ext)s");
}

TEST(tool_locators, find_ffmpeg_search_order) {
    namespace fs = std::filesystem;
    namespace vt = voxloom::testkit;
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    const fs::path engine = home.home() / "engine";
    const fs::path path_a = home.home() / "a";
    const fs::path path_b = home.home() / "b";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    // The empty entry between the two colons must be passed over. The file in path_b is found only
    // while every other place is empty.
    home.env().set("PATH", path_a.string() + "::" + path_b.string());
    EXPECT_EQ(find_ffmpeg(), std::nullopt);

    vt::write_file(path_b / "ffmpeg", "");
    EXPECT_EQ(find_ffmpeg(), path_b / "ffmpeg");
    fs::create_directories(path_a / "ffmpeg");  // a folder never counts
    EXPECT_EQ(find_ffmpeg(), path_b / "ffmpeg");
    // Order traced below: a PATH entry loses to the engine directory, which loses to models/bin,
    // which loses to VOXLOOM_FFMPEG when that names an existing file.
    vt::write_file(engine / "ffmpeg", "");
    EXPECT_EQ(find_ffmpeg(), engine / "ffmpeg");
    vt::write_file(models / "bin/ffmpeg", "");
    EXPECT_EQ(find_ffmpeg(), models / "bin/ffmpeg");

    const fs::path chosen = home.home() / "my ffmpeg";
    vt::write_file(chosen, "");
    // The surrounding spaces in the variable's value are trimmed before the path is checked.
    home.env().set("VOXLOOM_FFMPEG", "  " + chosen.string() + " ");
    EXPECT_EQ(find_ffmpeg(), chosen);
    home.env().set("VOXLOOM_FFMPEG", (home.home() / "missing").string());
    EXPECT_EQ(find_ffmpeg(), models / "bin/ffmpeg");  // passed over without a word
}

}  // namespace
}  // namespace voxloom
