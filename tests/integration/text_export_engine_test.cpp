// save_file's DOCX and PDF export through the real speech engine of the build's engine
// folder; the documents are read back with python-docx and pdftotext.
#include <gtest/gtest.h>

#include "app/core/recording_host.h"
#include "app/engine/engine_process.h"
#include "app/export/text_export.h"
#include "common/engine_paths.h"
#include "common/logging.h"
#include "common/process/child_runner.h"
#include "support/engine_folder.h"
#include "support/fresh_engine_state.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

const char* kReadDocx =
    "import sys, docx\n"
    "for p in docx.Document(sys.argv[1]).paragraphs:\n"
    "    print(p.text)\n";

// The document's text as lines that hold something.
std::vector<std::string> document_lines(const std::string& format, const fs::path& path) {
    Result<ChildOutput> run = format == "docx"
        ? run_child(engine::embedded_python(vt::built_engine_folder()).string(), {"-c", kReadDocx, path.string()}, false)
        : run_child("pdftotext", {"-enc", "UTF-8", path.string(), "-"}, false);
    if (!run || !run.value().success) {
        ADD_FAILURE() << "reading " << path << " failed: " << (run ? run.value().stderr_text : run.error());
        return {};
    }
    std::vector<std::string> lines;
    for (const std::string& line : run.value().stdout_lines) {
        const auto begin = line.find_first_not_of(' ');
        lines.push_back(line.substr(begin, line.find_last_not_of(' ') - begin + 1));
    }
    return lines;
}

class EngineExportTest : public ::testing::Test {
protected:
    void SetUp() override { vt::use_built_engine(home, engine_port); }

    vt::FakeHome home;
    vt::ReservedPort engine_port;
    vt::FreshEngineState engine_state;
};

}  // namespace

TEST_F(EngineExportTest, docx_and_pdf_hold_the_text_the_page_sent) {
    const std::string content = "Meeting notes for Monday\n会议记录：预算和进度\nThe budget & the <schedule>";
    struct Case {
        const char* format;
        const char* chosen_name;  // as typed in the dialog
        const char* written_name;
    };
    const Case cases[] = {
        {"docx", "notes.docx", "notes.docx"},
        {"pdf", "notes.pdf", "notes.pdf"},
        {"docx", "typed without extension", "typed without extension.docx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen_name);
        app::RecordingHost host;
        ASSERT_TRUE(host.add_dialog_answers(Json::array({(home.home() / c.chosen_name).string()})));
        log::Capture capture;
        const auto saved = app::save_file(host, {content, c.format, "会议 notes.txt", std::nullopt});
        ASSERT_TRUE(saved) << "no export; log lines: " << capture.records().size();
        EXPECT_EQ(fs::path(*saved), home.home() / c.written_name);
        const auto lines = document_lines(c.format, *saved);
        for (const char* expected : {"Meeting notes for Monday", "会议记录：预算和进度", "The budget & the <schedule>"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
                << expected << " missing from " << ::testing::PrintToString(lines);
    }
}

TEST_F(EngineExportTest, segments_are_laid_out_when_the_text_is_empty) {
    const Json segments = Json::array({Json{{"start", 0}, {"text", "hello there"}, {"speaker", "A"}},
                                       Json{{"start", 65.2}, {"text", "see you on Monday"}, {"speaker", "B"}}});
    app::RecordingHost host;
    ASSERT_TRUE(host.add_dialog_answers(Json::array({(home.home() / "talk.docx").string()})));
    const auto saved = app::save_file(host, {"", "docx", "talk", segments});
    ASSERT_TRUE(saved);
    const auto lines = document_lines("docx", *saved);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[00:00] A: hello there"), lines.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[01:05] B: see you on Monday"), lines.end()) << ::testing::PrintToString(lines);
}

TEST_F(EngineExportTest, an_export_the_engine_refuses_answers_nothing_and_is_logged) {
    app::RecordingHost host;
    const fs::path missing = home.home() / "no such folder" / "x.pdf";
    ASSERT_TRUE(host.add_dialog_answers(Json::array({missing.string()})));
    log::Capture capture;
    EXPECT_EQ(app::save_file(host, {"text", "pdf", "x.pdf", std::nullopt}), std::nullopt);
    bool logged = false;
    for (const auto& record : capture.records())
        logged |= record.level == log::Level::Error && record.message.rfind("Engine export failed: ", 0) == 0 &&
                  record.message.find("Folder does not exist") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_FALSE(fs::exists(missing));
}
