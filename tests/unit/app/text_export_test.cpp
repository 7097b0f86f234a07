/*
 * Tests for transcript export. They cover how a format picks its save dialog filter and whether it
 * is written directly, how `save_file` drives a `RecordingHost`, and what `write_text_file`
 * accepts. The host replays queued dialog answers and records every dialog it shows. Text formats
 * are written straight to the chosen path, while other formats go to an engine whose reply decides
 * whether a file appears. `ScriptedEngine` plays that engine on a local port named through an
 * environment variable, and `export_file_path` fixes the name the engine must answer with.
 */
#include "app/export/text_export.h"

#include <sys/stat.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <set>

#include "app/core/recording_host.h"
#include "app/engine/engine_process.h"
#include "common/base64.h"
#include "common/logging.h"
#include "support/fresh_engine_state.h"
#include "support/line_server.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for every test, so the quiet console, the fake home folder and the
// fresh engine state never carry over from one test to the next; every file a test makes lives
// below `home.home()`.
class TextExportTest : public ::testing::Test {
protected:
    // Messages of the records captured, each after its level.
    static std::vector<std::string> lines(const log::Capture& capture) {
        // `rfind` at position 0 is a prefix test, so records starting with "[harness]" are dropped
        // and only the code under test is compared; an error record "Failed to write file: ..."
        // becomes "ERROR Failed to write file: ...".
        std::vector<std::string> out;
        for (const auto& record : capture.records())
            if (record.message.rfind("[harness]", 0) != 0)
                out.push_back(std::string(log::level_name(record.level)) + " " + record.message);
        return out;
    }

    // The save dialog's record: its filters and suggested name (the answer left out).
    static Json dialog_of(const app::RecordingHost& host) {
        // More or fewer than one recorded dialog gives a null Json, which never equals a
        // `save_dialog` object, so a test that expects exactly one dialog fails on the comparison.
        const auto records = host.records();
        if (records.size() != 1) return Json();
        Json record = records.front();
        record.erase("answer");
        return record;
    }

    static std::string upper(std::string text) {
        // Each char goes through unsigned char because `toupper` on a negative char, such as a
        // UTF-8 byte, is undefined; "srt" becomes "SRT" for the expected title.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    static Json save_dialog(const std::string& filter_name, const std::string& extension, const std::string& suggested,
                            const std::string& title) {
        // The expected dialog record has one filter holding a single extension, the proposed name
        // and the title, the same keys `dialog_of` leaves after dropping the answer.
        return Json{{"dialog", "pick_save_file"},
                    {"filters", {{{"name", filter_name}, {"extensions", {extension}}}}},
                    {"suggested_name", suggested},
                    {"title", title}};
    }

    vt::QuietConsole quiet_console;
    vt::FakeHome home;
    vt::FreshEngineState fresh_engine;
};

// An engine on a free port that answers the ping and gives `export_reply` to every export.
class ScriptedEngine {
public:
    // `reply_` and `mutex_` are declared before `server_`, so both exist before the server can
    // call the handler. A ping gets a fixed "running" reply without the lock; any other request
    // gets the current reply under the lock, with a newline because the exchange is one line each
    // way. Once the server is up, its port is put in VOXLOOM_ENGINE_PORT for the code under test.
    explicit ScriptedEngine(std::string export_reply)
        : reply_(std::move(export_reply)), server_([this](const std::string& request) {
              if (request.find("\"command\":\"ping\"") != std::string::npos) return std::string("{\"running\":true,\"success\":true}\n");
              std::lock_guard guard(mutex_);
              return reply_ + "\n";
          }) {
        env_.set("VOXLOOM_ENGINE_PORT", std::to_string(server_.port()));
    }
    // Lets one server serve many cases; the lock keeps a reply being read by the handler from
    // changing halfway.
    void set_reply(std::string reply) {
        std::lock_guard guard(mutex_);
        reply_ = std::move(reply);
    }
    // The export requests received, parsed.
    std::vector<Json> exports() const {
        std::vector<Json> out;
        // Every recorded line is parsed as JSON and only "export" commands are kept, so the ping
        // the app sends first never counts.
        for (const auto& line : server_.requests()) {
            Json request = Json::parse(line);
            if (request.at("command") == "export") out.push_back(request);
        }
        return out;
    }

private:
    std::mutex mutex_;
    std::string reply_;
    vt::LineServer server_;
    vt::EnvGuard env_;
};

}  // namespace

// The five direct text formats have their own filter, docx and pdf have one but go to the engine,
// and upper-case "TXT", unknown "vtt" and the empty format all fall back to "All Files (*.*)" with
// the format itself as the extension, so the lookup is case-sensitive.
TEST(text_export, each_format_gets_its_one_dialog_filter) {
    struct Case {
        const char* format;
        const char* filter_name;
        const char* extension;
        bool direct;
    };
    const Case cases[] = {
        {"txt", "Text Files (*.txt)", "txt", true},       {"md", "Markdown Files (*.md)", "md", true},
        {"srt", "Subtitle Files (*.srt)", "srt", true},   {"lrc", "Lyrics Files (*.lrc)", "lrc", true},
        {"json", "JSON Files (*.json)", "json", true},    {"docx", "Word Documents (*.docx)", "docx", false},
        {"pdf", "PDF Documents (*.pdf)", "pdf", false},   {"TXT", "All Files (*.*)", "TXT", false},
        {"vtt", "All Files (*.*)", "vtt", false},         {"", "All Files (*.*)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const app::FileFilter filter = app::export_filter(c.format);
        EXPECT_EQ(filter.name, c.filter_name);
        EXPECT_EQ(filter.extensions, std::vector<std::string>{c.extension});
        EXPECT_EQ(app::is_direct_text_format(c.format), c.direct);
    }
}

TEST_F(TextExportTest, text_formats_are_written_as_given_where_the_user_chose) {
    const std::string content = "\xEF\xBB\xBF" "line one\r\n第二行\n";  // kept byte for byte, a BOM too
    for (const char* format : {"txt", "md", "srt", "lrc", "json"}) {
        SCOPED_TRACE(format);
        app::RecordingHost host;
        const fs::path chosen = home.home() / (std::string("out.") + format);
        // The file is first filled with longer text, so a write that did not truncate would leave
        // its tail behind and fail the byte comparison.
        vt::write_file(chosen, "older and longer content that must go away completely");
        ASSERT_TRUE(host.add_dialog_answers(Json::array({chosen.string()})));
        log::Capture capture;
        // The default name "会议.x" has a dot but not the format's extension, so the proposal
        // becomes "会议.x.txt", "会议.x.md" and so on.
        const auto saved = app::save_file(host, {content, format, "会议.x", std::nullopt});
        EXPECT_EQ(saved, chosen.string());
        EXPECT_EQ(vt::read_file(chosen), content);
        // the proposed name carries the format's extension; the title names the format
        EXPECT_EQ(dialog_of(host), save_dialog(app::export_filter(format).name, format, std::string("会议.x.") + format,
                                               "Export transcript (" + upper(format) + ")"));
        EXPECT_TRUE(lines(capture).empty());
    }
}

TEST_F(TextExportTest, a_name_without_the_format_extension_gets_it_and_an_existing_file_is_asked_about_again) {
    struct Case {
        const char* label;
        std::string format, default_name, title;
        std::vector<std::string> typed;  // the dialog's answers, below the home folder
        std::string written;             // below the home folder; empty: nothing
        std::vector<std::string> proposed;
    };
    vt::write_file(home.home() / "taken.txt", "keep me");
    // In the fifth case, "taken" gains ".txt" and names an existing file, so the dialog is shown
    // again with its full path proposed and the second answer is used. In the sixth case that
    // second dialog is cancelled, so nothing is written. "Mine.MD" matches the extension without
    // regard to case, so nothing is appended.
    const Case cases[] = {
        {"name as proposed", "txt", "talk", "", {"talk.txt"}, "talk.txt", {"talk.txt"}},
        {"typed without extension", "srt", "talk", "", {"mine"}, "mine.srt", {"talk.srt"}},
        {"typed in another letter case", "md", "talk", "", {"Mine.MD"}, "Mine.MD", {"talk.md"}},
        {"a dot inside the name is no extension", "lrc", "v1.2 talk", "", {"v1.2 talk"}, "v1.2 talk.lrc", {"v1.2 talk.lrc"}},
        {"typed without extension onto an existing file", "txt", "talk", "导出为 TXT", {"taken", "taken.txt"}, "taken.txt",
         {"talk.txt", (home.home() / "taken.txt").string()}},
        {"asked again and cancelled", "txt", "talk", "", {"taken"}, "", {"talk.txt", (home.home() / "taken.txt").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rewritten each round because the fifth case overwrites taken.txt with "body" and the
        // cleanup below then deletes it.
        vt::write_file(home.home() / "taken.txt", "keep me");
        Json answers = Json::array();
        for (const auto& name : c.typed) answers.push_back((home.home() / name).string());
        // A null answer is a cancel; cases that write nothing end their answer list with one.
        if (c.written.empty()) answers.push_back(nullptr);
        app::RecordingHost host;
        ASSERT_TRUE(host.add_dialog_answers(answers));
        const auto saved = app::save_file(host, {"body", c.format, c.default_name, std::nullopt, c.title});
        std::vector<std::string> proposed;
        for (const Json& record : host.records()) {
            proposed.push_back(record.at("suggested_name"));
            // A custom title is kept for every dialog in a case, the repeated one too; an empty
            // title gives the default "Export transcript (FORMAT)".
            EXPECT_EQ(record.at("title"), c.title.empty() ? "Export transcript (" + upper(c.format) + ")" : c.title);
        }
        EXPECT_EQ(proposed, c.proposed);
        if (c.written.empty()) {
            EXPECT_EQ(saved, std::nullopt);
        } else {
            EXPECT_EQ(saved, (home.home() / c.written).string());
            EXPECT_EQ(vt::read_file(home.home() / c.written), "body");
        }
        if (c.written != "taken.txt") {
            EXPECT_EQ(vt::read_file(home.home() / "taken.txt"), "keep me");
        }
        if (!c.written.empty()) fs::remove(home.home() / c.written);
    }
}

TEST_F(TextExportTest, the_dialog_starts_in_the_save_folder_when_there_is_one) {
    const fs::path folder = home.home() / "Exports";
    fs::create_directories(folder);
    struct Case {
        const char* label;
        std::string start_folder;
        std::string proposed;
    };
    // Only a start folder that exists turns the proposal into a full path inside it; an empty one
    // or one that is gone falls back to the bare name "talk.srt".
    const Case cases[] = {
        {"save folder set", folder.string(), (folder / "talk.srt").string()},
        {"none set", "", "talk.srt"},
        {"set but gone", (home.home() / "gone").string(), "talk.srt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app::RecordingHost host;
        ASSERT_TRUE(host.add_dialog_answers(Json::array({nullptr})));
        app::SaveFileRequest request{"body", "srt", "talk", std::nullopt, ""};
        request.start_folder = c.start_folder;
        std::string failure;
        EXPECT_EQ(app::save_file(host, request, &failure), std::nullopt);
        EXPECT_EQ(failure, "") << "a cancel is no failure";
        ASSERT_EQ(host.records().size(), 1u);
        EXPECT_EQ(host.records()[0].at("suggested_name"), c.proposed);
    }
}

TEST_F(TextExportTest, cancel_and_write_failures_answer_nothing) {
    log::Capture capture;
    app::RecordingHost cancelled;
    ASSERT_TRUE(cancelled.add_dialog_answers(Json::array({nullptr})));
    std::string failure;
    // The docx cancel shows that the dialog comes before any engine work, so a cancelled export
    // logs nothing and sets no failure.
    EXPECT_EQ(app::save_file(cancelled, {"text", "docx", "a.docx", std::nullopt}, &failure), std::nullopt);
    EXPECT_TRUE(lines(capture).empty()) << "a cancel logs nothing and starts no engine";
    EXPECT_EQ(failure, "");

    app::RecordingHost missing_folder;
    const std::string missing = (home.home() / "no/such/a.txt").string();
    ASSERT_TRUE(missing_folder.add_dialog_answers(Json::array({missing})));
    EXPECT_EQ(app::save_file(missing_folder, {"", "txt", "a.txt", std::nullopt}, &failure), std::nullopt);
    EXPECT_EQ(lines(capture), std::vector<std::string>{"ERROR Failed to write file: No such file or directory (os error 2)"});
    // The failure text is the chosen path, then the OS reason with its error number, while the log
    // line carries only the reason.
    EXPECT_EQ(failure, missing + ": No such file or directory (os error 2)");

    // An empty text makes an empty file.
    app::RecordingHost empty;
    const fs::path chosen = home.home() / "empty.txt";
    ASSERT_TRUE(empty.add_dialog_answers(Json::array({chosen.string()})));
    EXPECT_EQ(app::save_file(empty, {"", "txt", "e.txt", std::nullopt}), chosen.string());
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_EQ(fs::file_size(chosen), 0u);
}

// A link the user made at the chosen name, in a folder of theirs, is written through, as
// the dialog showed it. In a folder every user may write, one another user put there is
// refused by its path, and so is one of the user's own (another user may have renamed it
// in from a folder both may write): their targets stay untouched. (Planting as another
// user needs root, which CI is.)
TEST_F(TextExportTest, a_chosen_link_is_followed_only_when_it_is_the_users_own) {
    const fs::path shared = home.home() / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    vt::write_file(home.home() / "mine.txt", "old");
    vt::write_file(home.home() / "precious.conf", "secret\n");
    fs::create_symlink(home.home() / "mine.txt", home.home() / "own-link.txt");
    fs::create_symlink(home.home() / "precious.conf", shared / "moved-in.txt");
    fs::create_symlink(home.home() / "precious.conf", shared / "their-link.txt");
    const bool as_root = ::geteuid() == 0;
    // `lchown` changes the owner of the link itself, not of its target; only root may hand it to
    // uid 4343, so a non-root run stops after the second part.
    if (as_root) ASSERT_EQ(::lchown((shared / "their-link.txt").c_str(), 4343, 4343), 0);

    app::RecordingHost own;
    ASSERT_TRUE(own.add_dialog_answers(Json::array({(home.home() / "own-link.txt").string()})));
    EXPECT_EQ(app::save_file(own, {"new text", "txt", "a.txt", std::nullopt}), (home.home() / "own-link.txt").string());
    EXPECT_EQ(vt::read_file(home.home() / "mine.txt"), "new text");

    log::Capture capture;
    app::RecordingHost moved;
    // This link belongs to the user yet sits in the shared folder, so it is refused by where it
    // is, and precious.conf keeps its text.
    ASSERT_TRUE(moved.add_dialog_answers(Json::array({(shared / "moved-in.txt").string()})));
    std::string refused;
    EXPECT_EQ(app::save_file(moved, {"new text", "txt", "a.txt", std::nullopt}, &refused), std::nullopt);
    EXPECT_EQ(refused, "refusing " + (shared / "moved-in.txt").string() +
                           ": it is a symbolic link in a folder other users may change");
    EXPECT_EQ(vt::read_file(home.home() / "precious.conf"), "secret\n");
    if (!as_root) return;

    app::RecordingHost theirs;
    ASSERT_TRUE(theirs.add_dialog_answers(Json::array({(shared / "their-link.txt").string()})));
    std::string failure;
    EXPECT_EQ(app::save_file(theirs, {"new text", "txt", "a.txt", std::nullopt}, &failure), std::nullopt);
    EXPECT_EQ(failure, "refusing " + (shared / "their-link.txt").string() + ": it is a symbolic link of another user (uid 4343)");
    EXPECT_EQ(vt::read_file(home.home() / "precious.conf"), "secret\n");
}

TEST_F(TextExportTest, other_formats_go_to_the_engine_and_its_reply_decides) {
    ScriptedEngine engine("{}");
    const fs::path chosen = home.home() / "report.docx";
    // The length argument keeps the bytes past the embedded NUL, which the pointer-only
    // constructor would stop at, so the round trip through base64 is checked on binary data.
    const std::string document = std::string("PK\x03\x04 laid out\0\xFF", 16);
    const std::string encoded = base64::encode_standard(document);
    const std::string path = chosen.string();
    // Taken once before the cases and again after each, to show that only a successful export adds
    // a file and that no temporary file stays behind.
    const auto names_in_home = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(home.home())) names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> names_before = names_in_home();
    struct Case {
        const char* label;
        std::string reply;
        std::optional<std::string> answer;
        std::vector<std::string> logged;
    };
    // Only a reply whose "success" is the boolean true, whose "file_path" names the chosen file
    // and whose "document_base64" decodes writes anything. A string or number "success" counts as
    // a failure with reason "unknown". A success without a path, and a reply that is not JSON,
    // answer nothing and log nothing.
    const Case cases[] = {
        {"success without a path", R"({"success":true,"document_base64":")" + encoded + R"("})", std::nullopt, {}},
        {"failure with a reason", R"({"success":false,"error":"disk full"})", std::nullopt, {"ERROR Engine export failed: disk full"}},
        {"failure without a reason", R"({"success":false})", std::nullopt, {"ERROR Engine export failed: unknown"}},
        {"success as a string", R"({"success":"true","file_path":")" + path + R"(","document_base64":")" + encoded + R"("})",
         std::nullopt, {"ERROR Engine export failed: unknown"}},
        {"success as a number", R"({"success":1,"file_path":")" + path + R"(","document_base64":")" + encoded + R"("})",
         std::nullopt, {"ERROR Engine export failed: unknown"}},
        {"a reply that is not JSON", "not json", std::nullopt, {}},
        {"another file named", R"({"success":true,"file_path":"/elsewhere/r.docx","document_base64":")" + encoded + R"("})",
         std::nullopt, {"ERROR Engine export failed: it named another file: /elsewhere/r.docx"}},
        {"no document", R"({"success":true,"file_path":")" + path + R"("})", std::nullopt,
         {"ERROR Engine export failed: no document in its reply"}},
        {"a document that is not base64", R"({"success":true,"file_path":")" + path + R"(","document_base64":"UEs*"})",
         std::nullopt, {"ERROR Engine export failed: its document is not base64: invalid character '*' at offset 3"}},
        {"written by the program where asked", R"({"success":true,"file_path":")" + path + R"(","document_base64":")" + encoded + R"("})",
         path, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine.set_reply(c.reply);
        app::RecordingHost host;
        ASSERT_TRUE(host.add_dialog_answers(Json::array({path})));
        log::Capture capture;
        EXPECT_EQ(app::save_file(host, {"the text", "docx", "report.docx", std::nullopt}), c.answer);
        EXPECT_EQ(lines(capture), c.logged);
        // Only the reply that names the file and carries its document writes it.
        if (c.answer) EXPECT_EQ(vt::read_file(chosen), document);
        std::set<std::string> expected_names = names_before;
        if (c.answer) expected_names.insert("report.docx");
        EXPECT_EQ(names_in_home(), expected_names) << "no other file, no temporary one left";
    }
    // Every request carried the export exactly, segments as an empty list when absent.
    const auto requests = engine.exports();
    // One export request per case, the non-JSON reply included, so each case reached the engine
    // exactly once.
    ASSERT_EQ(requests.size(), std::size(cases));
    Json expected{{"command", "export"}, {"content", "the text"}, {"default_filename", "report.docx"},
                  {"file_path", path}, {"format", "docx"}, {"segments", Json::array()}};
    Json first = requests.front();
    // The auth token is checked only by its length and then dropped, so the rest of the first
    // request can be compared as a whole.
    EXPECT_EQ(first["auth_token"].get<std::string>().size(), 64u);
    first.erase("auth_token");
    EXPECT_EQ(first, expected);
}

TEST(text_export, the_file_a_save_writes_carries_its_format_in_its_name) {
    const struct {
        const char* chosen;
        const char* format;
        const char* written;
    } cases[] = {
        {"/x/a.docx", "docx", "/x/a.docx"}, {"/x/a.DOCX", "docx", "/x/a.DOCX"}, {"/x/a", "pdf", "/x/a.pdf"},
        {"/x/a.txt", "pdf", "/x/a.txt.pdf"}, {"/x/a.", "pdf", "/x/a..pdf"},
        // formats outside the table: their name in lower case, as the engine knows them
        {"/x/a", "PDF", "/x/a.pdf"}, {"/x/a.TXT", "TXT", "/x/a.TXT"}, {"/x/a.txt", "TXT", "/x/a.txt"},
        {"/x/a", " .Vtt ", "/x/a.vtt"}, {"/x/a", "", "/x/a"}, {"/x/a", " . ", "/x/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " as " + c.format);
        EXPECT_EQ(app::export_file_path(c.chosen, c.format), c.written);
    }
}

TEST_F(TextExportTest, a_format_name_outside_the_table_goes_to_the_engine_unchanged) {
    const fs::path written = home.home() / "chosen.txt";
    // The reply names chosen.txt because `export_file_path` turns the typed "chosen" with format
    // "TXT" into that name, and a reply naming any other file would be refused.
    ScriptedEngine engine(R"({"success":true,"file_path":")" + written.string() + R"(","document_base64":")" +
                          base64::encode_standard("body") + R"("})");
    app::RecordingHost host;
    ASSERT_TRUE(host.add_dialog_answers(Json::array({(home.home() / "chosen").string()})));
    const Json segments = Json::array({Json{{"start", 1.5}, {"text", "hi"}}});
    // "TXT" is outside the table, so it goes to the engine rather than being written directly, and
    // the segments go along unchanged.
    EXPECT_EQ(app::save_file(host, {"body", "TXT", "name", segments}), written.string());
    EXPECT_EQ(dialog_of(host), save_dialog("All Files (*.*)", "TXT", "name", "Export transcript (TXT)"));
    const auto requests = engine.exports();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("format"), "TXT");
    EXPECT_EQ(requests[0].at("file_path"), written.string());
    EXPECT_EQ(requests[0].at("segments"), segments);
    EXPECT_EQ(vt::read_file(written), "body");
}

TEST_F(TextExportTest, without_an_engine_the_dialog_still_comes_first_and_nothing_is_written) {
    const vt::ReservedPort nobody;
    // A reserved port that nobody answers and an engine folder that does not exist make both the
    // ping and the engine start fail.
    home.env().set("VOXLOOM_ENGINE_PORT", std::to_string(nobody.port()));
    home.env().set("VOXLOOM_ENGINE_DIR", (home.home() / "no-engine").string());
    // Short start timing keeps the failing start quick; the dialog is still recorded, one error is
    // logged and no file is created.
    app::set_engine_start_timing({2, std::chrono::milliseconds(10)});
    app::RecordingHost host;
    const fs::path chosen = home.home() / "out.docx";
    ASSERT_TRUE(host.add_dialog_answers(Json::array({chosen.string()})));
    log::Capture capture;
    EXPECT_EQ(app::save_file(host, {"text", "docx", "out.docx", std::nullopt}), std::nullopt);
    EXPECT_EQ(dialog_of(host), save_dialog("Word Documents (*.docx)", "docx", "out.docx", "Export transcript (DOCX)"));
    EXPECT_EQ(capture.count(log::Level::Error, "Cannot export docx: engine not running"), 1u);
    EXPECT_FALSE(fs::exists(chosen));
}

TEST_F(TextExportTest, write_text_file_refuses_what_the_save_dialog_would_not_give) {
    const fs::path outside = home.home() / "outside.txt";
    vt::write_file(outside, "keep me");
    fs::create_directories(home.home() / "out");
    fs::create_symlink(outside, home.home() / "out/link.txt");
    fs::create_symlink(home.home() / "gone.txt", home.home() / "out/dangling.txt");
    ASSERT_EQ(::mkfifo((home.home() / "out/pipe.txt").c_str(), 0600), 0);
    fs::create_directories(home.home() / "out/folder.txt");
    const std::string out = (home.home() / "out").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // A whitespace-only path counts as empty. Only the last extension counts, so "a.txt.sh" is
    // refused as "sh". ".txt" and "a." count as having no extension. Links are refused even when
    // dangling, and a FIFO or a folder named ".txt" passes the extension check but is refused as
    // not a regular file.
    const Case cases[] = {
        {"   ", "路径为空"},
        {"", "路径为空"},
        {"notes.txt", "必须是绝对路径"},
        {"./out/a.txt", "必须是绝对路径"},
        {out + "/a", "拒绝写入该类型文件（仅允许文本类扩展名）: (无扩展名)"},
        {out + "/.txt", "拒绝写入该类型文件（仅允许文本类扩展名）: (无扩展名)"},
        {out + "/a.", "拒绝写入该类型文件（仅允许文本类扩展名）: (无扩展名)"},
        {out + "/a.exe", "拒绝写入该类型文件（仅允许文本类扩展名）: exe"},
        {out + "/a.txt.sh", "拒绝写入该类型文件（仅允许文本类扩展名）: sh"},
        {out + "/link.txt", "拒绝写入符号链接"},
        {out + "/dangling.txt", "拒绝写入符号链接"},
        {out + "/pipe.txt", "拒绝写入非普通文件"},
        {out + "/folder.txt", "拒绝写入非普通文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log::Capture capture;
        EXPECT_FALSE(app::write_text_file(c.path, "payload"));
        // Each refusal logs exactly one WARN line giving the path as passed and its reason.
        EXPECT_EQ(lines(capture),
                  std::vector<std::string>{"WARN [Voxloom] write_text_file blocked: path='" + c.path + "' reason=" + c.reason});
    }
    // Neither the link's target nor the dangling link's missing target was touched or created.
    EXPECT_EQ(vt::read_file(outside), "keep me");
    EXPECT_FALSE(fs::exists(home.home() / "gone.txt"));
}

TEST_F(TextExportTest, write_text_file_writes_text_files_and_makes_their_folders) {
    const std::string content = "a,b\r\n中文\n";
    struct Case {
        std::string relative;
    };
    // Extensions are matched without regard to case ("MD", "YML"), and missing parent folders such
    // as new/deeper are created before the write.
    const Case cases[] = {{"out/a.MD"}, {"out/new/deeper/a.csv"}, {"out/notes.markdown"}, {"out/a.YML"}, {"out/x.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const fs::path path = home.home() / c.relative;
        log::Capture capture;
        EXPECT_TRUE(app::write_text_file(path.string(), content));
        EXPECT_EQ(vt::read_file(path), content);
        EXPECT_TRUE(lines(capture).empty());
    }
    // An existing file is cut to the new text.
    EXPECT_TRUE(app::write_text_file((home.home() / "out/a.MD").string(), "short"));
    EXPECT_EQ(vt::read_file(home.home() / "out/a.MD"), "short");
    // A write that fails (a file where a folder should be) answers false without a line.
    vt::write_file(home.home() / "blocker", "");
    log::Capture capture;
    EXPECT_FALSE(app::write_text_file((home.home() / "blocker/a.txt").string(), "x"));
    EXPECT_TRUE(lines(capture).empty());
}
