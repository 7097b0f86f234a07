// OCR in the desktop backend: the progress lines, the failure judge, the display clean-up
// (tables), and ocr_recognize against small engine scripts in an engine folder of the
// test's own.
#include <gtest/gtest.h>

#include <thread>

#include "app/core/recording_host.h"
#include "app/ocr/ocr_job.h"
#include "app/ocr/ocr_text.h"
#include "common/text.h"
#include "support/host_events.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;
using namespace voxloom::app;

namespace {

// Each case gives one line of engine output, whether parse_ocr_progress takes it as a progress
// line and, if so, the numbers it yields. The tag must open the line, after any leading
// whitespace, exactly as written and followed by a space. A field that does not read as a whole
// int becomes 0, but the line still counts.
TEST(ocr_progress, lines_and_numbers) {
    struct Case {
        std::string line;
        bool progress;
        int done, total, pct;
    };
    // Worked numbers: pct is done*100/total rounded down and kept within 0..100. So 1 of 3 gives
    // 33, 5 of 4 gives 100 and -1 of 4 gives 0. A missing or zero total gives 0. "+2" reads as 2,
    // while "1.5", "+-2" and a value past int range read as 0. Fields after the second are
    // ignored.
    const Case cases[] = {
        {"OCR_PROGRESS 1 3", true, 1, 3, 33},
        {"OCR_PROGRESS 5 4", true, 5, 4, 100},
        {"OCR_PROGRESS -1 4", true, -1, 4, 0},
        {"OCR_PROGRESS +2 4", true, 2, 4, 50},
        {"OCR_PROGRESS 2", true, 2, 0, 0},
        {"OCR_PROGRESS a b", true, 0, 0, 0},
        {"OCR_PROGRESS 1 4 9", true, 1, 4, 25},
        {"  OCR_PROGRESS 3\t 4  \r", true, 3, 4, 75},
        {"OCR_PROGRESS 1.5 4", true, 0, 4, 0},
        {"OCR_PROGRESS 3 0", true, 3, 0, 0},
        {"OCR_PROGRESS 99999999999 4", true, 0, 4, 0},
        {"OCR_PROGRESS +-2 4", true, 0, 4, 0},
        {"OCR_PROGRESS", false, 0, 0, 0},
        {"OCR_PROGRESS\t1 2", false, 0, 0, 0},
        {"ocr_progress 1 2", false, 0, 0, 0},
        {"[INFO] OCR_PROGRESS 1 2", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto progress = parse_ocr_progress(c.line);
        // ASSERT rather than EXPECT, so a wrong yes/no ends the test before the optional is
        // dereferenced below.
        ASSERT_EQ(progress.has_value(), c.progress);
        // A rejected line carries no numbers, so its zeros in the table are never compared.
        if (!progress) continue;
        EXPECT_EQ(progress->done, c.done);
        EXPECT_EQ(progress->total, c.total);
        EXPECT_EQ(progress->pct, c.pct);
    }
}

// The braces limit the fake home to this path check. The expected path sits under the fake data
// folder, so ocr_error_log is built from it and not from the engine folder.
TEST(ocr_failure, judge) {
    // The engine's log is the real one, in the user's data folder, never in the engine folder.
    {
        voxloom::testkit::FakeHome home;
        EXPECT_EQ(ocr_error_log().string(), (home.data() / "com.voxloom.app/logs/engine/ocr_error.log").string());
    }
    // 300 characters is longer than the 200-character limit the judge applies to the detail it
    // keeps.
    const std::string long_line(300, 'x');
    struct Case {
        std::string stderr_text;
        std::string message;
    };
    // Rules the cases pin down: an OCR_DEPS_MISSING line wins even when an OCR_FAILED line comes
    // first. Otherwise the first OCR_FAILED line's detail is used, and an empty detail falls back
    // to the generic text. A Traceback gets the generic text with the log note. Any other text
    // gives its first non-blank line, trimmed. Lower-case tags are not recognised, so such a line
    // is kept as plain text.
    const Case cases[] = {
        {"OCR_FAILED: a.png: not an image\nOCR_DEPS_MISSING: tesseract\n", "OCR 失败：缺少 OCR 组件：tesseract"},
        {"OCR_DEPS_MISSING: tesseract, pdftoppm\n", "OCR 失败：缺少 OCR 组件：tesseract, pdftoppm"},
        {"something\nOCR_FAILED: /x/a.txt: not an image or PDF file (details in /s/logs/ocr_error.log)\nOCR_FAILED: /x/b\n",
         "OCR 失败：/x/a.txt: not an image or PDF file (details in /s/logs/ocr_error.log)"},
        {"OCR_FAILED:\n", "OCR 失败：OCR 执行失败"},
        {"OCR_FAILED: " + long_line + "\n", "OCR 失败：" + std::string(200, 'x')},
        {"Traceback (most recent call last):\n  File \"x\"\nValueError\n", "OCR 失败：OCR 执行失败（详细原因已写入日志）。"},
        {"\n  \n", "OCR 失败：OCR 执行失败"},
        {"", "OCR 失败：OCR 执行失败"},
        {"  first problem\nsecond problem\n", "OCR 失败：first problem"},
        {long_line + "\n", "OCR 失败：" + std::string(200, 'x')},
        {std::string(150, 'x') + std::string("图像无法读取，请检查文件。图像无法读取，请检查文件。图像无法读取，请检查文件。图像无法读取，请检查文件。"),
         "OCR 失败：" + std::string(150, 'x') +
             voxloom::text::first_chars("图像无法读取，请检查文件。图像无法读取，请检查文件。图像无法读取，请检查文件。图像无法读取，请检查文件。", 50)},
        {"ocr_failed lower case\n", "OCR 失败：ocr_failed lower case"},
    };
    for (const Case& c : cases) {
        // Only the first 60 bytes go into the trace, so the 300-character cases stay readable in a
        // failure report.
        SCOPED_TRACE(c.stderr_text.substr(0, 60));
        EXPECT_EQ(judge_ocr_failure(c.stderr_text), c.message);
    }
}

// clean_ocr_markdown drops what the engine generates and keeps the recognised text. The cases show
// a front matter block only when its fence is on line one, spaces around it allowed; left
// unclosed, it swallows the rest. Only the first '#' title goes, and only the level-two section
// heading. Notice lines go wherever they stand and however far indented. Runs of blank or
// whitespace-only lines, CRLF included, shrink to one blank line, and the result is trimmed at
// both ends.
TEST(ocr_display, clean_up) {
    struct Case {
        std::string name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"everything generated", "---\nsource_type: image\n---\n# scan.png\n> **免责声明**：自动生成\n- 文本来源：/a/scan.png\n\n\n\nbody text\n",
         "body text"},
        {"unclosed front matter", "---\nkey: value\nbody\n", ""},
        {"second title stays", "# first\ntext\n# second\n", "text\n# second"},
        {"only the level-two section heading goes", "### 段落 x\n## 段落 1（第 1 页）\ntext\n", "### 段落 x\ntext"},
        {"spaced fence opens", "  ---  \na: b\n---\nkept\n", "kept"},
        {"fence on line two opens nothing", "text\n---\nmore\n", "text\n---\nmore"},
        {"blank runs shrink", "one\n\n\n\ntwo\r\n\r\n  \nthree", "one\n\ntwo\n\nthree"},
        {"notices anywhere, indentation kept", "  - 版式：横排\n  indented  \n- 声明：x\n", "indented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clean_ocr_markdown(c.text), c.shown);
    }
}

// An engine folder whose ocr_engine.py does what `body` says (Python, with sys and os).
class OcrRecognize : public ::testing::Test {
protected:
    // ocr_recognize finds its script through VOXLOOM_ENGINE_DIR, here a fresh folder in the fake
    // home. No script exists until script() writes one, which the first test relies on.
    void SetUp() override {
        engine_ = home_.home() / "engine";
        fs::create_directories(engine_);
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_.string());
    }
    // The prefix gives every body `args`, the engine's arguments without the program name.
    void script(const std::string& body) {
        vt::write_file(engine_ / "ocr_engine.py", "import os, sys\nargs = sys.argv[1:]\n" + body);
    }
    // Variables set through home_.env() reach the engine process, which is how exit_code_decides
    // steers its script.
    vt::FakeHome home_;
    fs::path engine_;
    // Collects the events ocr_recognize sends, read back by event_payloads.
    RecordingHost host_;
};

// No script is written here, yet an empty path list reports the missing selection first. Only with
// a path does the missing engine file show, named by its full path.
TEST_F(OcrRecognize, empty_paths_come_before_the_missing_script) {
    auto reply = ocr_recognize({}, std::nullopt, host_);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "没有选择图片或 PDF");
    reply = ocr_recognize({"a.png"}, std::nullopt, host_);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "OCR 引擎缺失：" + (engine_ / "ocr_engine.py").string() + " 不存在，安装似乎不完整");
}

// Arguments in order, progress events as the lines come, result files read in the order
// standard output names them, unreadable ones listed without text.
TEST_F(OcrRecognize, arguments_progress_and_results) {
    // The script records its arguments and working folder and writes three results: a.md with
    // generated parts, b.MD holding only whitespace, and c.md with an unclosed front matter. It
    // writes two progress lines and noise to standard error. It then prints six entries, among
    // them a file never written, a .txt file and an empty line.
    script("out = args[args.index('--output') + 1]\n"
           "open(os.path.join(out, 'args.txt'), 'w').write('\\n'.join(args))\n"
           "open(os.path.join(out, 'started_in.txt'), 'w').write(os.getcwd())\n"
           "open(os.path.join(out, 'a.md'), 'w').write('---\\nk: v\\n---\\n# a.png\\n- 文本来源：a\\n\\nfirst text\\n')\n"
           "open(os.path.join(out, 'b.MD'), 'w').write('  \\n')\n"
           "open(os.path.join(out, 'c.md'), 'w').write('---\\nopen only\\n')\n"
           "sys.stderr.write('OCR_PROGRESS 1 3\\n  OCR_PROGRESS 3 4 \\nnoise\\n')\n"
           "for name in ['a.md', 'b.MD', 'missing.md', 'c.md', 'notes.txt', '']:\n"
           "    print(os.path.join(out, name) if name else '')\n");
    // Three levels that do not exist yet; the script writes into this folder, so ocr_recognize
    // must create it with its parents first.
    const fs::path out = home_.home() / "deep" / "er" / "out";
    auto reply = ocr_recognize({"rel.png", "/abs/b.pdf"}, out.string(), host_);
    ASSERT_TRUE(reply) << reply.error();
    const Json& r = reply.value();
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["out_dir"], out.string());
    // Only entries ending in .md, in any case, are kept, in printed order, even one that was never
    // written. notes.txt and the empty line are dropped.
    EXPECT_EQ(r["files"], Json::array({(out / "a.md").string(), (out / "b.MD").string(), (out / "missing.md").string(),
                                       (out / "c.md").string()}));
    // a.md and c.md joined by a blank line and without their final newlines. The whitespace-only
    // b.MD and the unreadable missing.md add nothing, not even a separator.
    EXPECT_EQ(r["text"], "---\nk: v\n---\n# a.png\n- 文本来源：a\n\nfirst text\n\n---\nopen only");
    // The clean-up works file by file: a.md leaves "first text", and c.md's unclosed fence
    // swallows all of it. Cleaning the joined text would instead keep the "---" line from c.md,
    // since a fence after line one opens nothing.
    EXPECT_EQ(r["display_text"], "first text");
    // Exactly five keys: ok, out_dir, files, text and display_text.
    EXPECT_EQ(r.size(), 5u);
    // Each input follows its own --input, and the relative one is made absolute against the test's
    // current directory. The output folder and the two flags come last.
    EXPECT_EQ(vt::read_file(out / "args.txt"), "--input\n" + (fs::current_path() / "rel.png").string() +
                                                   "\n--input\n/abs/b.pdf\n--output\n" + out.string() +
                                                   "\n--quiet\n--output-held");
    // The engine starts in the output folder, which --output-held tells it.
    EXPECT_EQ(vt::read_file(out / "started_in.txt"), fs::canonical(out).string());
    // One event per progress line, in order; the padded second line still counts, and the noise
    // line adds none.
    EXPECT_EQ(vt::event_payloads(host_, "ocr-progress"),
              (std::vector<Json>{{{"done", 1}, {"total", 3}, {"pct", 33}}, {{"done", 3}, {"total", 4}, {"pct", 75}}}));
}

// Failures are judged from standard error without its progress lines; a success ignores
// standard error whatever it says.
TEST_F(OcrRecognize, exit_code_decides) {
    // Standard error always opens with a progress line; OCR_TEST_ERR and OCR_TEST_EXIT set the
    // rest and the exit code.
    script("sys.stderr.write('OCR_PROGRESS 1 1\\n' + os.environ.get('OCR_TEST_ERR', '') + '\\n')\n"
           "sys.exit(int(os.environ.get('OCR_TEST_EXIT', '0')))\n");
    // Exit code 0 with an OCR_FAILED line is still a success. Nothing is printed, so text is empty
    // and files is an empty array.
    home_.env().set("OCR_TEST_ERR", "OCR_FAILED: /x/a.png: not an image or PDF file");
    auto reply = ocr_recognize({"a.png"}, std::nullopt, host_);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply.value()["text"], "");
    EXPECT_EQ(reply.value()["files"], Json::array());

    // With exit code 3 the judge sees standard error without "OCR_PROGRESS 1 1". Had that line
    // stayed, it would be the first non-blank line and become the message.
    home_.env().set("OCR_TEST_EXIT", "3");
    home_.env().set("OCR_TEST_ERR", "  the page could not be rendered \nsecond line");
    reply = ocr_recognize({"a.png"}, std::nullopt, host_);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "OCR 失败：the page could not be rendered");
}

// Without an output folder every call gets one of its own, also two in the same second.
TEST_F(OcrRecognize, default_folders_are_never_shared) {
    // x.md is never written, so each call succeeds with an unreadable listed file; only out_dir
    // matters here.
    script("print(args[args.index('--output') + 1] + '/x.md')\n");
    std::vector<std::string> folders;
    // An empty and an all-space folder both count as no folder, two calls each, giving four
    // default folders.
    for (const char* blank : {"", "   "}) {
        for (int i = 0; i < 2; ++i) {
            auto reply = ocr_recognize({"a.png"}, std::string(blank), host_);
            ASSERT_TRUE(reply) << reply.error();
            folders.push_back(reply.value()["out_dir"].get<std::string>());
        }
    }
    // Every default folder sits directly in a folder named voxloom_ocr, exists after the call and
    // differs from each earlier one.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(fs::path(folders[i]).parent_path().filename(), "voxloom_ocr");
        EXPECT_TRUE(fs::is_directory(folders[i]));
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(folders[i], folders[j]);
    }
    // A folder named with spaces around it is used with its spaces.
    const fs::path spaced = home_.home() / " spaced ";
    auto reply = ocr_recognize({"a.png"}, spaced.string(), host_);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(fs::is_directory(spaced));
}

TEST_F(OcrRecognize, output_folder_that_cannot_be_made) {
    // A script is present, so the failure below can only come from the output folder.
    script("pass\n");
    // A regular file where a folder is needed makes creating "sub" beneath it fail.
    vt::write_file(home_.home() / "file", "x");
    auto reply = ocr_recognize({"a.png"}, (home_.home() / "file" / "sub").string(), host_);
    ASSERT_FALSE(reply);
    // rfind from position 0 tests a prefix: the message starts with the path and a colon, and the
    // system's reason follows.
    EXPECT_EQ(reply.error().rfind("cannot create " + (home_.home() / "file" / "sub").string() + ": ", 0), 0u)
        << reply.error();
}

}  // namespace
