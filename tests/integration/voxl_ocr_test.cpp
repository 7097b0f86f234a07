// `voxl ocr` end to end. The main road runs the built program against the real OCR script
// of the build's engine folder (tesseract, poppler) on images and a PDF made here; the
// relay and exit-code roads run a copy of the program against a small script in an engine
// folder of the test's own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/process/child_runner.h"
#include "support/engine_folder.h"
#include "support/ocr_images.h"
#include "support/open_gate.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using VoxlRun = vt::ProgramRun;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

fs::path built_voxl() { return fs::path(VOXLOOM_BUILD_DIR) / "voxl"; }

class VoxlOcrReal : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = home_.home() / "work";
        fs::create_directories(work_ / "scans");
        vt::make_line_image("Invoice for the garden chairs", work_ / "english.png");
        vt::make_line_image("今天天气很好，我们去公园散步。", work_ / "chinese.png");
        vt::make_scanned_pdf(work_ / "scans" / "letter.pdf", 2);
    }
    vt::FakeHome home_;
    fs::path work_;
};

// Relative inputs and output folder are taken from the caller's folder; every .md is named
// on standard output as it is written; progress shows, informational lines do not.
TEST_F(VoxlOcrReal, relative_inputs_give_markdown_beside_the_caller) {
    home_.env().set("LC_ALL", "en_US.UTF-8");  // an English system: English notices in the Markdown
    const VoxlRun run = vt::run_program(built_voxl(), {"ocr", "english.png", "chinese.png", "scans", "-o", "out"}, work_);
    ASSERT_EQ(run.code, 0) << run.err;
    const fs::path out = fs::canonical(work_) / "out";
    EXPECT_EQ(lines_of(run.out), (std::vector<std::string>{(out / "english.md").string(), (out / "chinese.md").string(),
                                                           (out / "letter.md").string()}));
    const auto err = lines_of(run.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.front(), "voxl: ocr 3 item(s) → out");
    // Progress reads as progress, not as the script's raw lines, and counts from the first page done.
    EXPECT_NE(run.err.find("\nvoxl: ocr page 1 of 4\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nvoxl: ocr page 4 of 4\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("page 0 of"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("OCR_PROGRESS"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[INFO]"), std::string::npos) << run.err;

    EXPECT_NE(vt::read_file(out / "english.txt").find("Invoice for the garden chairs"), std::string::npos);
    EXPECT_NE(vt::comparable_text(vt::read_file(out / "chinese.md")).find(vt::comparable_text("今天天气很好，我们去公园散步。")),
              std::string::npos);
    const std::string letter = vt::read_file(out / "letter.txt");
    EXPECT_NE(letter.find("Page 1"), std::string::npos) << letter;
    EXPECT_LT(letter.find("Page 1"), letter.find("Page 2")) << letter;
    EXPECT_TRUE(fs::exists(out / "_index.md"));
    const std::string markdown = vt::read_file(out / "letter.md");
    for (const char* notice : {"\n> **Disclaimer**", "\n- Source: ", "\n- Layout: ", "\n## Part 2 (page 2)"})
        EXPECT_NE(markdown.find(notice), std::string::npos) << notice << "\n" << markdown;
    EXPECT_EQ(markdown.find("免责声明"), std::string::npos) << markdown;

    // A second run skips what is done and still names its Markdown.
    const VoxlRun again = vt::run_program(built_voxl(), {"ocr", "-q", "english.png", "-o", "out"}, work_);
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(lines_of(again.out), std::vector<std::string>{(out / "english.md").string()});
    EXPECT_EQ(again.err, "");
}

TEST_F(VoxlOcrReal, json_summary_and_a_failed_input) {
    vt::write_file(work_ / "notes.png", "this is text, not an image\n");
    const VoxlRun run = vt::run_program(built_voxl(), {"ocr", "--json", "english.png", "notes.png"}, work_);
    EXPECT_EQ(run.code, 1);
    const auto out = lines_of(run.out);
    ASSERT_EQ(out.size(), 1u) << run.out;
    const auto summary = voxloom::Json::parse(out[0]);
    EXPECT_FALSE(summary["ok"].get<bool>());
    EXPECT_EQ(summary["out_dir"], (fs::canonical(work_) / "ocr_out").string());
    ASSERT_EQ(summary["items"].size(), 2u);
    EXPECT_EQ(summary["items"][0]["status"], "done");
    EXPECT_EQ(summary["items"][1]["status"], "failed");
    // The script's failure marker reaches the reader as an error line.
    EXPECT_NE(run.err.find("voxl: error: OCR failed: " + (fs::canonical(work_) / "notes.png").string() +
                           ": not an image or PDF"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("OCR_FAILED"), std::string::npos) << run.err;
    EXPECT_EQ(lines_of(run.err).back(), "voxl: ocr finished with exit code 1");
}

// In a folder every user may write (1777), uid 4343 puts a picture of theirs and a link of
// theirs to a picture only root may read; root reads the folder into itself. The link is
// named and left out, and nothing of root's picture is published. Root's own link in that
// folder is left out too (4343 may have renamed it in from a folder both may write), while
// the same link in a folder of root's no one else may write is read. 4343's link in a
// folder 4343 made there is left out as well (the folder's owner is the other user), and so
// is root's own link in a 2775 folder of a group 4343 is in (4343 may have renamed it there).
TEST_F(VoxlOcrReal, a_folder_walk_follows_no_link_of_another_user) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root (CI runs the tests as root)";
    constexpr uid_t kOther = 4343;
    const fs::path shared = fs::canonical(work_) / "S";
    const fs::path victim = fs::canonical(work_) / "victim";
    fs::create_directories(shared);
    fs::create_directories(victim);
    vt::make_line_image("Invoice for the garden chairs", shared / "mine.png");
    vt::make_line_image("Private account number seven", victim / "private.png");
    vt::make_line_image("Minutes of the spring meeting", victim / "minutes.png");
    fs::permissions(victim / "private.png", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    ASSERT_EQ(::chown((shared / "mine.png").c_str(), kOther, kOther), 0);
    fs::create_symlink(victim / "private.png", shared / "leak.png");
    ASSERT_EQ(::lchown((shared / "leak.png").c_str(), kOther, kOther), 0);
    fs::create_symlink(victim / "minutes.png", shared / "own.png");
    const fs::path roots = fs::canonical(work_) / "R";
    fs::create_directories(roots);
    fs::create_symlink(victim / "minutes.png", roots / "own.png");
    fs::create_directories(shared / "sub");
    fs::create_symlink(victim / "private.png", shared / "sub" / "leak.png");
    for (const fs::path& entry : {shared / "sub", shared / "sub" / "leak.png"})
        ASSERT_EQ(::lchown(entry.c_str(), kOther, kOther), 0);
    fs::create_directories(shared / "group");
    fs::create_symlink(victim / "private.png", shared / "group" / "last.png");
    ASSERT_EQ(::chown((shared / "group").c_str(), 0, 4444), 0);
    fs::permissions(shared / "group", static_cast<fs::perms>(02775));

    const std::string theirs = ": it is a symbolic link of another user (uid 4343)";
    const std::string changed = ": it is a symbolic link in a folder other users may change";
    const std::string theirs_zh = "：这是另一个用户（uid 4343）的符号链接，不跟随";
    const std::string changed_zh = "：这是其他用户可以更改的文件夹中的符号链接，不跟随";
    const std::pair<std::string, std::vector<std::string>> notices[] = {
        {"C.UTF-8",
         {"voxl: warning: left out " + (shared / "leak.png").string() + theirs,
          "voxl: warning: left out " + (shared / "sub" / "leak.png").string() + theirs,
          "voxl: warning: left out " + (shared / "group" / "last.png").string() + changed,
          "voxl: warning: left out " + (shared / "own.png").string() + changed}},
        {"zh_CN.UTF-8",
         {"voxl: warning: 已略过 " + (shared / "leak.png").string() + theirs_zh,
          "voxl: warning: 已略过 " + (shared / "sub" / "leak.png").string() + theirs_zh,
          "voxl: warning: 已略过 " + (shared / "group" / "last.png").string() + changed_zh,
          "voxl: warning: 已略过 " + (shared / "own.png").string() + changed_zh}},
    };
    for (const auto& [locale, told] : notices) {
        SCOPED_TRACE(locale);
        home_.env().set("LC_ALL", locale);
        const VoxlRun run = vt::run_program(built_voxl(), {"ocr", "S", "S/sub", "S/group", "R", "-o", "S"}, work_);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto err = lines_of(run.err);
        for (const std::string& notice : told)
            EXPECT_NE(std::find(err.begin(), err.end(), notice), err.end()) << notice << "\n" << run.err;
        EXPECT_EQ(run.err.find("OCR_LINK_LEFT_OUT"), std::string::npos) << run.err;
        EXPECT_NE(vt::read_file(shared / "mine.txt").find("Invoice for the garden chairs"), std::string::npos);
        EXPECT_NE(vt::read_file(shared / "own.txt").find("Minutes of the spring meeting"), std::string::npos);
        for (const auto& entry : fs::directory_iterator(shared)) {
            if (entry.path().filename() != "leak.png")
                EXPECT_NE(entry.path().stem(), "leak") << "published: " << entry.path();
            EXPECT_NE(entry.path().stem(), "last") << "published: " << entry.path();
            if (entry.is_regular_file() && !entry.is_symlink())
                EXPECT_EQ(vt::read_file(entry.path()).find("account"), std::string::npos) << entry.path();
        }
    }
}

// The same walk with the link put in after the listing: uid 4343's own pictures a.png and
// h.png are listed, and at the moment the first of them is opened (held back by a lease)
// 4343 puts a link to root's private picture at h.png's name. Nothing of root's picture
// is read: the link is named and left out, a.png is read.
TEST_F(VoxlOcrReal, a_link_put_in_after_the_folder_was_listed_is_not_followed) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root (CI runs the tests as root)";
    constexpr uid_t kOther = 4343;
    const fs::path shared = fs::canonical(work_) / "S";
    const fs::path victim = fs::canonical(work_) / "victim";
    fs::create_directories(shared);
    fs::create_directories(victim);
    vt::make_line_image("Invoice for the garden chairs", shared / "a.png");
    vt::make_line_image("Minutes of the spring meeting", shared / "h.png");
    vt::make_line_image("Private account number seven", victim / "private.png");
    fs::permissions(victim / "private.png", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    for (const char* name : {"a.png", "h.png"}) ASSERT_EQ(::chown((shared / name).c_str(), kOther, kOther), 0);

    vt::OpenGate gate(shared / "a.png", [&] {
        fs::create_symlink(victim / "private.png", shared / ".swap");
        (void)::lchown((shared / ".swap").c_str(), kOther, kOther);
        fs::rename(shared / ".swap", shared / "h.png");
    });
    ASSERT_TRUE(gate.leased());
    const VoxlRun run = vt::run_program(built_voxl(), {"ocr", "S", "-o", "S"}, work_);
    gate.finish();
    ASSERT_TRUE(gate.acted()) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    const auto err = lines_of(run.err);
    const std::string notice =
        "voxl: warning: left out " + (shared / "h.png").string() + ": it is a symbolic link of another user (uid 4343)";
    EXPECT_NE(std::find(err.begin(), err.end(), notice), err.end()) << run.err;
    EXPECT_NE(vt::read_file(shared / "a.txt").find("Invoice for the garden chairs"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().filename() != "h.png") EXPECT_NE(entry.path().stem(), "h") << "published: " << entry.path();
        if (entry.is_regular_file() && !entry.is_symlink())
            EXPECT_EQ(vt::read_file(entry.path()).find("account"), std::string::npos) << entry.path();
    }
}

// Usage errors, help and a missing script never start anything.
TEST(VoxlOcrUsage, usage_help_and_missing_script) {
    vt::FakeHome home;
    const fs::path bin = home.home() / "bin";
    fs::create_directories(bin);
    fs::copy_file(built_voxl(), bin / "voxl");
    const fs::path engine = home.home() / "engine";
    fs::create_directories(engine);
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out_start;
        std::string err;
    };
    const Case cases[] = {
        {{"ocr"}, 2, "", "voxl: error: ocr needs at least one image or directory\nusage: voxl ocr <image|pdf|dir>... [options]\n"},
        {{"ocr", "-o", "x", "--lang", "a.png"}, 2, "",
         "voxl: error: ocr needs at least one image or directory\nusage: voxl ocr <image|pdf|dir>... [options]\n"},
        {{"ocr", "a.png", "--help"}, 0, "voxl ocr — images to RAG-ready text (local OCR, no network)\n\nUSAGE\n", ""},
        {{"ocr", "a.png"}, 4, "", "voxl: error: " + (engine / "ocr_engine.py").string() +
                                      " not found — the installation looks incomplete\n"},
        {{"ocr", "--output"}, 2, "", "voxl: error: option --output requires a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        const VoxlRun run = vt::run_program(bin / "voxl", c.args, home.home());
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out.substr(0, c.out_start.size()), c.out_start);
        EXPECT_EQ(run.err, c.err);
    }
}

// The script's arguments, its streams relayed (informational and blank lines dropped, a
// line that is not UTF-8 passed on with the lines after it) and its exit code.
TEST(VoxlOcrRelay, arguments_streams_and_exit_code) {
    vt::FakeHome home;
    const fs::path bin = home.home() / "bin";
    fs::create_directories(bin);
    fs::copy_file(built_voxl(), bin / "voxl");
    const fs::path engine = home.home() / "engine";
    vt::write_file(engine / "ocr_engine.py",
                   "import os, sys\n"
                   "print('\\x1f'.join(sys.argv[1:]))\n"
                   "sys.stdout.flush()\n"
                   "err = sys.stderr.buffer\n"
                   "err.write(b'[INFO] hidden\\n \\t\\n [INFO] shown\\nab\\nbad \\xff byte\\nafter bad\\n')\n"
                   "sys.stdout.write('/x/a.md\\n\\n')\n"
                   "sys.exit(int(os.environ.get('OCR_TEST_EXIT', '0')))\n");
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    home.env().set("OCR_TEST_EXIT", "3");

    const fs::path cwd = fs::canonical(home.home());
    VoxlRun run = vt::run_program(bin / "voxl", {"ocr", "a.png", "--model", "v6medium", "--lang", "zh", "b.pdf", "--vertical",
                                          "--manifest", "m.jsonl", "-o", "out"},
                           cwd);
    EXPECT_EQ(run.code, 3);
    const auto out = lines_of(run.out);
    ASSERT_EQ(out.size(), 3u) << run.out;
    // The manifest's folder, held here, is handed over as this process's open folder.
    const std::string held = "\x1f--manifest-held\x1f";
    const std::size_t at = out[0].find(held);
    ASSERT_NE(at, std::string::npos) << out[0];
    EXPECT_EQ(out[0].substr(0, at),
              "--cwd\x1f" + cwd.string() +
                  "\x1f--input\x1f" "a.png\x1f--input\x1f" "b.pdf\x1f--output\x1f" "out\x1f--model\x1fv6medium"
                  "\x1f--manifest\x1fm.jsonl\x1f--vertical\x1f--output-held");
    EXPECT_TRUE(std::regex_match(out[0].substr(at + held.size()), std::regex("/proc/[0-9]+/fd/[0-9]+"))) << out[0];
    EXPECT_EQ(out[1], "/x/a.md");
    EXPECT_EQ(out[2], "");
    EXPECT_EQ(run.err, "voxl: ocr 2 item(s) → out\n [INFO] shown\nab\nbad \xEF\xBF\xBD byte\nafter bad\n"
                       "voxl: ocr finished with exit code 3\n");

    home.env().set("OCR_TEST_EXIT", "0");
    run = vt::run_program(bin / "voxl", {"--json", "ocr", "a.png", "-q"}, cwd);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(lines_of(run.out)[0], "--cwd\x1f" + cwd.string() + "\x1f--input\x1f" "a.png\x1f--output\x1focr_out\x1f--json\x1f--quiet"
                                       "\x1f--output-held");
    EXPECT_EQ(run.err, " [INFO] shown\nab\nbad \xEF\xBF\xBD byte\nafter bad\n");
}

}  // namespace
