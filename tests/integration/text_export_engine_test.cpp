// save_file's exports with the real speech engine of the build's engine folder laying out
// DOCX and PDF documents, read back with python-docx and pdftotext, and every format
// written by the program through one road.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>

#include "app/core/recording_host.h"
#include "app/engine/engine_process.h"
#include "app/export/text_export.h"
#include "common/engine_paths.h"
#include "common/line_exchange.h"
#include "common/logging.h"
#include "common/process/child_runner.h"
#include "support/engine_folder.h"
#include "support/fresh_engine_state.h"
#include "support/line_server.h"
#include "support/test_env.h"
#include "support/unprivileged.h"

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
    const fs::path chosen = home.home() / "x.exe";
    ASSERT_TRUE(host.add_dialog_answers(Json::array({chosen.string()})));
    log::Capture capture;
    EXPECT_EQ(app::save_file(host, {"text", "exe", "x.exe", std::nullopt}), std::nullopt);
    EXPECT_EQ(capture.count(log::Level::Error, "Engine export failed: Unsupported export format: exe"), 1u);
    EXPECT_FALSE(fs::exists(chosen));
}

namespace {

constexpr const char* kAllFormats[] = {"txt", "md", "srt", "lrc", "json", "docx", "pdf"};
constexpr uid_t kOther = 4343;
const std::string kTranscript = "Meeting notes for Monday\n会议记录：预算和进度";

// Whether `path` holds the transcript as a file of `format`: the text itself, or a document
// that reads back with it.
void expect_transcript(const std::string& format, const fs::path& path) {
    if (format != "docx" && format != "pdf") {
        EXPECT_EQ(vt::read_file(path), kTranscript) << path;
        return;
    }
    const auto lines = document_lines(format, path);
    for (const char* expected : {"Meeting notes for Monday", "会议记录：预算和进度"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << expected << " missing from " << path << ": " << ::testing::PrintToString(lines);
}

// save_file of the transcript in `format` to `chosen`, as the dialog answers: the answer,
// and `failure`, when given, the reason it failed.
std::optional<std::string> export_to(const std::string& format, const fs::path& chosen, std::string* failure = nullptr) {
    app::RecordingHost host;
    if (!host.add_dialog_answers(Json::array({chosen.string()}))) return std::nullopt;
    return app::save_file(host, {kTranscript, format, "talk", std::nullopt}, failure);
}

class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

unsigned mode_of(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// The document the engine lays out is written as the program writes text: a new file gets
// 0666 less the umask of the program (whatever umask the engine was started with), a file
// it replaces keeps its mode, and a missing folder fails the same way for every format.
TEST_F(EngineExportTest, every_format_is_written_the_same_way) {
    struct Case {
        const char* label;
        mode_t umask;
        std::optional<unsigned> before;  // the mode of a file already there
        unsigned expected;
    };
    // The engine starts in the first case, under umask 022.
    const Case cases[] = {
        {"new, umask 022", 022, std::nullopt, 0644},
        {"new, umask 077", 077, std::nullopt, 0600},
        {"over a 0600 file, umask 022", 022, 0600, 0600},
        {"over a 0640 file, umask 077", 077, 0640, 0640},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const char* format : kAllFormats) {
            SCOPED_TRACE(std::string(c.label) + ", " + format);
            const fs::path folder = home.home() / ("out-" + std::to_string(++n));
            fs::create_directories(folder);
            const fs::path chosen = folder / (std::string("talk.") + format);
            if (c.before) {
                vt::write_file(chosen, "old");
                ASSERT_EQ(::chmod(chosen.c_str(), *c.before), 0);
            }
            const UmaskGuard mask(c.umask);
            EXPECT_EQ(export_to(format, chosen), chosen.string());
            expect_transcript(format, chosen);
            EXPECT_EQ(mode_of(chosen), c.expected) << std::oct << mode_of(chosen);
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{chosen.filename().string()}) << "nothing left beside it";
        }
    }
    std::set<std::string> missing_folder_failures;
    for (const char* format : kAllFormats) {
        const fs::path chosen = home.home() / "no such folder" / (std::string("talk.") + format);
        std::string failure;
        EXPECT_EQ(export_to(format, chosen, &failure), std::nullopt) << format;
        missing_folder_failures.insert(failure.substr(failure.rfind(": ")));
    }
    EXPECT_EQ(missing_folder_failures, std::set<std::string>{": No such file or directory (os error 2)"});
    EXPECT_FALSE(fs::exists(home.home() / "no such folder"));
}

// Links on the way to the folder are judged once, by the program, for every format: the
// user's own link in the user's own folder is followed; a link of root's in a folder other
// users may change (a 2775 folder of a group they are in, a folder of another user's), and
// a link of another user's, are refused by their path, and what they lead to keeps its file.
TEST_F(EngineExportTest, every_format_judges_the_links_on_the_way_alike) {
    if (::geteuid() != 0) FAIL() << "planting another user's entries needs root (CI runs the tests as root)";
    const fs::path target = home.home() / "target";
    fs::create_directories(target);
    struct Case {
        const char* folder;  // holding the link "reports" -> target
        uid_t folder_owner;
        gid_t folder_group;
        unsigned folder_mode;
        uid_t link_owner;
        std::string refusal;  // after "refusing <link>: "; empty: followed
    };
    const Case cases[] = {
        {"own", 0, 0, 0755, 0, ""},
        {"group", 0, 4444, 02775, 0, "it is a symbolic link in a folder other users may change"},
        {"theirs", kOther, kOther, 0755, 0, "it is a symbolic link in a folder other users may change"},
        {"their link", 0, 0, 0755, kOther, "it is a symbolic link of another user (uid 4343)"},
    };
    for (const Case& c : cases) {
        const fs::path folder = home.home() / c.folder;
        fs::create_directories(folder);
        const fs::path link = folder / "reports";
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        for (const char* format : kAllFormats) {
            SCOPED_TRACE(std::string(c.folder) + ", " + format);
            const fs::path kept = target / (std::string("talk.") + format);
            vt::write_file(kept, "kept");
            ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
            std::string failure;
            const auto saved = export_to(format, link / kept.filename(), &failure);
            if (c.refusal.empty()) {
                EXPECT_EQ(saved, (link / kept.filename()).string()) << failure;
                expect_transcript(format, kept);
                continue;
            }
            EXPECT_EQ(saved, std::nullopt);
            EXPECT_EQ(failure, (link / kept.filename()).string() + ": refusing " + link.string() + ": " + c.refusal);
            EXPECT_EQ(vt::read_file(kept), "kept");
            EXPECT_EQ(mode_of(kept), 0600u);
        }
    }
}

namespace {
// Where the run of the case as another user finds the folders root made for it.
constexpr const char* kPlaceVariable = "VOXLOOM_TEST_EXPORT_PLACE";
}  // namespace

// A user exports into a folder reached through root's own link (`srv/shared`, in a folder
// only root may write, as /srv holds): every format writes there, the user's own file in a
// folder of theirs they may not write (0555) is written in place, and a link another user
// put into root's folder is refused alike for every format.
TEST_F(EngineExportTest, a_folder_reached_through_roots_own_link_is_taken_alike_by_every_format) {
    std::optional<vt::TempDir> made;
    vt::EnvGuard env;
    vt::ReachedByOtherUsers reach;
    fs::path place;
    if (::geteuid() == 0) {
        made.emplace(vt::Reach::everyone);
        place = made->path();
        fs::create_directories(place / "srv");
        fs::create_directories(place / "real" / "locked");
        fs::create_symlink(place / "real", place / "srv" / "shared");
        fs::create_symlink(place / "real", place / "srv" / "theirs");
        ASSERT_EQ(::lchown((place / "srv" / "theirs").c_str(), kOther, kOther), 0);
        for (const char* format : kAllFormats) {
            const fs::path file = place / "real" / "locked" / (std::string("talk.") + format);
            vt::write_file(file, "old");
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        }
        for (const fs::path& folder : {place / "real", place / "real" / "locked"})
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod((place / "real" / "locked").c_str(), 0555), 0);
        env.set(kPlaceVariable, place.string());
        env.set(vt::kBuiltEngineCopyVariable, reach(vt::built_engine_folder()).string());
    } else if (const char* given = std::getenv(kPlaceVariable)) {
        place = given;
    } else {
        FAIL() << "root's link takes root to make (CI runs the tests as root)";
    }
    vt::as_a_user_other_than_root([&] {
        const fs::path srv = place / "srv";
        for (const char* format : kAllFormats) {
            SCOPED_TRACE(format);
            const std::string name = std::string("talk.") + format;
            std::string failure;
            EXPECT_EQ(export_to(format, srv / "shared" / name, &failure), (srv / "shared" / name).string()) << failure;
            expect_transcript(format, place / "real" / name);
            EXPECT_EQ(export_to(format, srv / "shared" / "locked" / name, &failure),
                      (srv / "shared" / "locked" / name).string())
                << failure;
            expect_transcript(format, place / "real" / "locked" / name);
            EXPECT_EQ(mode_of(place / "real" / "locked" / name), 0666u);
            const fs::path theirs = srv / "theirs" / ("x." + std::string(format));
            EXPECT_EQ(export_to(format, theirs, &failure), std::nullopt);
            EXPECT_EQ(failure, theirs.string() + ": refusing " + (srv / "theirs").string() +
                                   ": it is a symbolic link of another user (uid 4343)");
            EXPECT_FALSE(fs::exists(place / "real" / theirs.filename()));
        }
    });
}

// While the engine lays a document out, another user moves the folder the user chose away
// and puts a link to a folder of root's at its name: the document goes to the folder the
// user chose, wherever it is now, and nothing reaches root's folder. The engine is reached
// through a relay that makes the swap when the export request passes it, so the swap lands
// after the program has looked at the folder and before it writes, every time.
TEST_F(EngineExportTest, a_folder_swapped_while_the_document_is_laid_out_takes_no_write) {
    ASSERT_TRUE(app::ensure_engine_running());
    const fs::path shared = home.home() / "shared";
    const fs::path reports = shared / "reports";
    fs::path victim;  // root's folder of the case
    std::atomic<bool> swapped{false};
    vt::LineServer relay([&](const std::string& line) {
        if (line.find("\"command\":\"export\"") != std::string::npos && !swapped.exchange(true)) {
            fs::rename(reports, shared / "reports.moved");
            fs::create_symlink(victim, reports);
            if (::geteuid() == 0) (void)::lchown(reports.c_str(), kOther, kOther);
        }
        line_client::ExchangeLimits limits;
        limits.read_timeout = std::chrono::seconds(app::kExportReadTimeoutS);
        return line_client::exchange_line(engine_port.port(), line, limits).reply + "\n";
    });
    home.env().set("VOXLOOM_ENGINE_PORT", std::to_string(relay.port()));
    for (const char* format : {"docx", "pdf"}) {
        SCOPED_TRACE(format);
        fs::remove_all(shared);
        fs::create_directories(reports);
        victim = home.home() / (std::string("victim-") + format);
        const std::string name = std::string("talk.") + format;
        vt::write_file(victim / name, "root's own");
        ASSERT_EQ(::chmod((victim / name).c_str(), 0600), 0);
        swapped = false;
        std::string failure;
        EXPECT_EQ(export_to(format, reports / name, &failure), (reports / name).string()) << failure;
        ASSERT_TRUE(swapped);
        EXPECT_EQ(vt::read_file(victim / name), "root's own");
        EXPECT_EQ(mode_of(victim / name), 0600u);
        EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1) << "nothing beside it";
        expect_transcript(format, shared / "reports.moved" / name);
    }
}
