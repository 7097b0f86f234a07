// What voxl shows a reader instead of the raw signals of the programs it runs: OCR progress
// counted from the first finished page, OCR failure markers as error lines, links without
// the data yt-dlp smuggles into them, help texts that name the yt-dlp actually used, and a
// pointer to `voxl ocr` for an image given to `voxl transcribe`; and outside text that
// reaches a terminal as something to read, never as something that steers it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "voxl/cli/usage.h"
#include "voxl/console/console_output.h"
#include "voxl/ocr/ocr_command.h"
#include "voxl/online/download_command.h"
#include "voxl/online/probe_command.h"
#include "voxl/transcribe/media_inputs.h"
#include "support/test_env.h"

namespace {

TEST(ocr_relay, progress_counts_finished_pages_and_markers_become_error_lines) {
    struct Case {
        std::string line;
        bool quiet;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        // The script reports 0 done before the first page: nothing is done yet.
        {"OCR_PROGRESS 0 3", false, std::nullopt},
        {"OCR_PROGRESS 1 3", false, "voxl: ocr page 1 of 3"},
        {"OCR_PROGRESS 3 3", false, "voxl: ocr page 3 of 3"},
        {"OCR_PROGRESS 4 3", false, "voxl: ocr page 3 of 3"},
        {"OCR_PROGRESS 2 3", true, std::nullopt},
        {"OCR_PROGRESS 0 0", false, std::nullopt},
        {"OCR_FAILED: /x/notes.png: not an image or PDF file (details in /h/logs/ocr_error.log)", false,
         "voxl: error: OCR failed: /x/notes.png: not an image or PDF file (details in /h/logs/ocr_error.log)"},
        // Errors are shown with --quiet too.
        {"OCR_FAILED: internal error (details in /h/logs/ocr_error.log)", true,
         "voxl: error: OCR failed: internal error (details in /h/logs/ocr_error.log)"},
        {"OCR_DEPS_MISSING: tesseract, pdftoppm", false, "voxl: error: OCR cannot run, this is missing: tesseract, pdftoppm"},
        {"[INFO] a.png -> a.md", false, std::nullopt},
        {"   ", false, std::nullopt},
        {"some other line", false, "some other line"},
        {" OCR_FAILED: indented", false, " OCR_FAILED: indented"},
        // The script quotes the path of a failed input: shown as every name is, its control
        // characters escaped, so a line break in it stays on the line.
        {"OCR_FAILED: \"/x/a \\\"b\\\".png\": not an image (details in /h/l.log)", false,
         "voxl: error: OCR failed: /x/a \"b\".png: not an image (details in /h/l.log)"},
        {"OCR_FAILED: \"/x/a\\nOCR\\u005fPROGRESS\\u0007 1 1.png\": not an image", false,
         "voxl: error: OCR failed: /x/a\\nOCR_PROGRESS\\x07 1 1.png: not an image"},
        // A link left out: its path a JSON string.
        {"OCR_LINK_LEFT_OUT 4343 \"/s/leak \\\"1\\\".png\"", true,
         "voxl: warning: left out /s/leak \"1\".png: it is a symbolic link of another user (uid 4343)"},
        {"OCR_LINK_LEFT_OUT 4343 \"/s/a\\nOCR\\u005fFAILED: b.png\"", false,
         "voxl: warning: left out /s/a\\nOCR_FAILED: b.png: it is a symbolic link of another user (uid 4343)"},
        {"OCR_LINK_LEFT_OUT 4343 /s/unquoted.png", false, "OCR_LINK_LEFT_OUT 4343 /s/unquoted.png"},
        {"OCR_LINK_LEFT_OUT x1 \"/s/a.png\"", false, "OCR_LINK_LEFT_OUT x1 \"/s/a.png\""},
        {"OCR_LINK_LEFT_OUT shared \"/s/last.png\"", true,
         "voxl: warning: left out /s/last.png: it is a symbolic link in a folder other users may change"},
        {"OCR_LINK_LEFT_OUT names:2 \"/s/last.png\"", false,
         "voxl: warning: left out /s/last.png: it is a symbolic link with other names (2 links)"},
        {"OCR_LINK_LEFT_OUT names:x \"/s/a.png\"", false, "OCR_LINK_LEFT_OUT names:x \"/s/a.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(voxl::shown_ocr_stderr_line(c.line, c.quiet), c.shown);
    }
}

TEST(online_links, listed_and_probed_links_come_without_smuggled_data) {
    const std::string smuggled = "http://127.0.0.1:8000/a/talk.mp3#__youtubedl_smuggle=%7B%22force_videoid%22%3A+%22t1%22%7D";
    EXPECT_EQ(voxl::listed_entry(smuggled + "\t\"First talk\""), "http://127.0.0.1:8000/a/talk.mp3\tFirst talk");
    EXPECT_EQ(voxl::listed_entry(smuggled), "http://127.0.0.1:8000/a/talk.mp3");
    // A fragment of the site's own stays.
    EXPECT_EQ(voxl::listed_entry("https://a.test/v#t=30\t\"x\""), "https://a.test/v#t=30\tx");

    for (const char* key : {"webpage_url", "original_url"}) {
        SCOPED_TRACE(key);
        const auto read = voxl::read_probe_entry(std::string(R"({")") + key + R"(":")" + smuggled + R"(","title":"First talk"})");
        ASSERT_TRUE(read.entry);
        EXPECT_EQ(read.entry->url, "http://127.0.0.1:8000/a/talk.mp3");
        EXPECT_EQ(voxl::probe_tsv_line(*read.entry).find("smuggle"), std::string::npos);
        EXPECT_EQ(voxl::probe_entry_json(*read.entry).dump().find("smuggle"), std::string::npos);
    }
}

TEST(help_texts, the_usage_names_the_system_yt_dlp_and_aligns_every_command) {
    const auto lines = voxloom::testkit::lines_of(voxl::usage_text());
    ASSERT_GT(lines.size(), 46u);
    EXPECT_EQ(voxl::usage_text().find("bundled"), std::string::npos);
    EXPECT_NE(lines[7].find("via the system's yt-dlp"), std::string::npos) << lines[7];
    // Every command line starts with the two-space indent, its text in one column.
    const std::size_t column = lines[6].find("Transcribe audio/video");
    ASSERT_NE(column, std::string::npos);
    for (std::size_t i = 6; i <= 16; ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(lines[i].starts_with("  ") && lines[i][2] != ' ');
        EXPECT_NE(lines[i][column], ' ');
        EXPECT_EQ(lines[i][column - 1], ' ');
    }
    EXPECT_TRUE(lines[12].starts_with("  restore <file|->")) << lines[12];
    // And so does every example.
    for (std::size_t i = 34; i <= 48; ++i) EXPECT_TRUE(lines[i].starts_with("  voxl ")) << lines[i];

    testing::internal::CaptureStdout();
    EXPECT_EQ(voxl::cmd_download({"--help"}, {}), 0);
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(help.starts_with("voxl download -- turn URLs into files (uses the system's yt-dlp")) << help;
    EXPECT_EQ(help.find("bundled"), std::string::npos) << help;
}

TEST(transcribe_inputs, an_image_or_pdf_points_to_the_ocr_command) {
    struct Case {
        std::string input;
        bool hinted;
    };
    const Case cases[] = {
        {"a.png", true}, {"scans/Page.JPG", true}, {"letter.pdf", true}, {"shot.webp", true}, {"x.TIFF", true},
        {"talk.mp3", false}, {"talk.wav", false}, {"notes.txt", false}, {"png", false}, {"dir.png/talk.mp4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto hint = voxl::ocr_hint(c.input);
        ASSERT_EQ(hint.has_value(), c.hinted);
        if (hint) {
            EXPECT_EQ(*hint, "  " + c.input + " is an image or PDF, not audio or video: for its text run 'voxl ocr " + c.input + "'");
        }
    }
}

TEST(terminal_text, controls_are_shown_as_escapes_and_the_layout_stays) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain, 漢字 and é\twith a tab\nand a second line", "plain, 漢字 and é\twith a tab\nand a second line"},
        {"a title set \x1b]0;owned\x07 here", "a title set \\x1b]0;owned\\x07 here"},
        {"a line overwritten\rfake", "a line overwritten\\rfake"},
        {"the screen cleared \xc2\x9b" "2J by a C1 control", "the screen cleared \\u009b2J by a C1 control"},
        {"a lone byte \x9b" "2J, not UTF-8", "a lone byte \\x9B2J, not UTF-8"},
        {"DEL\x7f and a reversal \u202Eevil", "DEL\\x7f and a reversal \\u202eevil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(voxl::terminal_text(c.text), c.shown);
    }
}

}  // namespace
