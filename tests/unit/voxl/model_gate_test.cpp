// The model gate and its talks with model_downloader.py: a scripted stand-in
// (tests/fixtures/fake_model_downloader.py) for the paths the real script cannot show on
// demand, and the real script of the build's engine folder for a plain check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/json.h"
#include "support/engine_folder.h"
#include "support/stream_capture.h"
#include "support/test_env.h"
#include "voxl/console/console_question.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/model_gate.h"
#include "voxl/models/root_advice.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

// A temporary engine folder whose model_downloader.py is the scripted stand-in.
class FakeDownloader : public ::testing::Test {
protected:
    // The fixture script is copied into an engine folder under the fake home, VOXLOOM_ENGINE_DIR
    // points at it, and the log path is passed in the environment so that each run of the script
    // can append one JSON line that runs() reads back.
    void SetUp() override {
        engine_ = home_.home() / "engine";
        fs::create_directories(engine_);
        fs::copy_file(vt::fixture("fake_model_downloader.py"), engine_ / "model_downloader.py");
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_.string());
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_LOG", log_path().string());
    }

    // The scenario name reaches the script through the environment, so it applies to every run
    // after this call.
    void scenario(const std::string& name) { home_.env().set("VOXLOOM_FAKE_DOWNLOADER_SCENARIO", name); }
    fs::path log_path() const { return home_.home() / "runs.jsonl"; }

    // The first word of each run of the script ("check", "download"), in order.
    std::vector<std::string> runs() const {
        // Each log line is parsed as JSON and its first "args" element is kept, giving the order
        // in which the gate called the script.
        std::vector<std::string> words;
        std::istringstream in(vt::read_file(log_path()));
        for (std::string line; std::getline(in, line);)
            words.push_back(voxloom::Json::parse(line)["args"][0].get<std::string>());
        return words;
    }

    vt::FakeHome home_;
    fs::path engine_;
};

// The run keeps the last line of stdout that parses as a JSON object, so log text, a stray "{"
// line and an earlier object are all passed over.
TEST_F(FakeDownloader, run_reads_the_last_json_object_line) {
    // A log line, an indented JSON line ending in CR LF, a "{" line that is no JSON, then a
    // second JSON object: the second one counts.
    scenario("noisy");
    const auto reply = voxl::run_model_downloader({"check", "x_asr_zh_en"});
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value()["all_exist"], true);
    EXPECT_EQ(reply.value()["files"].size(), 1u);
    // The script is asked with its arguments in order and gets the models root.
    const auto logged = voxloom::Json::parse(vt::lines_of(vt::read_file(log_path())).at(0));
    EXPECT_EQ(logged["args"], voxloom::Json::array({"check", "x_asr_zh_en"}));
    EXPECT_TRUE(logged["models_root"].is_string());
}

TEST_F(FakeDownloader, run_failures_carry_their_texts) {
    // When no line parses, the error carries both stdout and stderr, so the user sees why the
    // script said nothing useful.
    scenario("no_json");
    const auto silent = voxl::run_model_downloader({"check", "vad"});
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error(),
              "model_downloader.py produced no JSON output.\nstdout: nothing to report here\nstderr: a complaint on stderr");

    // A Python that cannot be started (the engine folder's own comes first, and no python3
    // on PATH is ever taken instead).
    fs::create_directories(engine_ / "python_embedded" / "bin");
    vt::write_file(engine_ / "python_embedded" / "bin" / "python3", "not a program");
    fs::permissions(engine_ / "python_embedded" / "bin" / "python3", fs::perms::owner_read | fs::perms::owner_write);
    // The engine folder's python3 exists but cannot be executed, so the run fails with the generic
    // prefix and never falls back to another interpreter.
    const auto no_python = voxl::run_model_downloader({"check", "vad"});
    ASSERT_FALSE(no_python.ok());
    EXPECT_TRUE(no_python.error().starts_with("failed to run model_downloader.py: ")) << no_python.error();
    EXPECT_EQ(no_python.error().find("failed to start"), std::string::npos) << no_python.error();

    // The unusable python3 is still in place here, yet the error names the missing script, so the
    // script's presence is checked before any interpreter is started.
    fs::remove(engine_ / "model_downloader.py");
    const auto missing = voxl::run_model_downloader({"check", "vad"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "model_downloader.py not found at " + (engine_ / "model_downloader.py").string() +
                                   " — the installation looks incomplete");
}

// installed follows the reply's all_exist; each file whose status is not "ok" becomes "name
// (status)" in missing.
TEST_F(FakeDownloader, check_lists_unsound_files_by_name) {
    struct Case {
        const char* scenario;
        bool installed;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"installed", true, {}},
        // "ok" files are sound; a file without a status shows empty parentheses.
        {"missing", false, {"b.bin (missing)", "c.bin ()"}},
        {"corrupt", false, {"model.bin (tampered)"}},
        // A reply without `files` reports nothing missing.
        {"bare", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(c.scenario);
        const auto check = voxl::check_model("x_asr_zh_en");
        ASSERT_TRUE(check.ok()) << check.error();
        EXPECT_EQ(check.value().installed, c.installed);
        EXPECT_EQ(check.value().missing, c.missing);
    }
}

// download_model reports success only from the last "complete" line, so "complete_then_crash"
// still counts as all_ok and "no_complete" does not; in_progress stays empty in every scenario.
TEST_F(FakeDownloader, download_echoes_progress_and_reports_all_ok) {
    struct Case {
        const char* scenario;
        bool all_ok;
    };
    // The exit status is never looked at: only the last "complete" line counts.
    const Case cases[] = {{"missing", true}, {"incomplete", false}, {"no_complete", false},
                          {"complete_then_crash", true}, {"corrupt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        scenario(c.scenario);
        // Standard error (descriptor 2) is captured per case, so only this download's echo is
        // compared.
        vt::StreamCapture err(2);
        const auto result = voxl::download_model("vad");
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value().all_ok, c.all_ok);
        EXPECT_EQ(result.value().in_progress, std::nullopt);
        if (std::string(c.scenario) == "missing") {
            // Stages, progress (percent 42.5 shows as 42, ties to even; `progress` when
            // there is no `percent`; nothing without either), the skip line; the script's
            // own error line is not shown; one empty line closes.
            EXPECT_EQ(err.text(),
                      "  downloading vad\n"
                      "\r  model.onnx 42%   \n"
                      "\r   7%   \n"
                      "  already installed, nothing to do\n"
                      "\n");
        }
    }
}

// One gate scenario: the flags, whether the console counts as interactive, the scripted answer,
// the expected exit code, the script runs in order, and the exact lines on standard error.
struct GateCase {
    const char* name;
    const char* scenario;
    voxl::GlobalOptions globals;
    bool interactive;
    std::optional<std::string> answer;  // nothing: reading the answer fails
    int code;
    std::vector<std::string> runs;
    std::vector<std::string> messages;  // standard error, line by line
};

const std::string kLabel = "transcription model 'x_asr_zh_en'";
// The "missing" scenario's download echo, headed by the gate's own installing line and closed by
// one empty line.
const std::vector<std::string> kDownloadEcho = {
    "voxl: installing transcription model 'x_asr_zh_en' ...",
    "  downloading x_asr_zh_en",
    "\r  model.onnx 42%   ",
    "\r   7%   ",
    "  already installed, nothing to do",
    "",
};
// The question says where the files come from: this build has no download server of its own.
const std::string kQuestion =
    "Install now? This copies the model from files installed on this machine (Debian packages, the engine "
    "folder) or from the mirror in VOXLOOM_MODEL_MIRROR. [y/N] ";

// a is taken by value, so the shared vectors passed as the first argument are never changed.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ensure_model_installed runs "check" first; an installed model returns 0 at once, --offline
// refuses with 4 even with -y, -y or -q install without asking, and a missing console refuses with
// 4; otherwise the question is asked and only y or Y installs. Failed installs return 3, while
// errors that stop the gate before any install, such as an unreadable answer, a busy refresh or a
// check without JSON, return 1.
TEST_F(FakeDownloader, gate_decides_by_flags_console_and_answer) {
    const std::vector<std::string> asked = {
        "transcription model 'x_asr_zh_en' is not installed (2 file(s) missing).", kQuestion};
    const GateCase cases[] = {
        {"installed: nothing to do", "installed", {}, false, std::nullopt, 0, {"check"}, {}},
        {"--offline refuses, also with -y", "missing", {.offline = true, .yes = true}, true, "y", 4, {"check"},
         {"voxl: error: transcription model 'x_asr_zh_en' is not installed (2 file(s) missing) and --offline was given",
          "  run 'voxl models pull x_asr_zh_en' first"}},
        {"-y installs without a question", "missing", {.yes = true}, false, std::nullopt, 0, {"check", "download"},
         kDownloadEcho},
        {"-q installs without a question", "missing", {.quiet = true}, false, std::nullopt, 0,
         {"check", "download"}, kDownloadEcho},
        {"no console: refused, nothing asked", "missing", {}, false, "y", 4, {"check"},
         {"voxl: error: transcription model 'x_asr_zh_en' is not installed (2 file(s) missing)",
          "  not running interactively — pass -y to install, or --offline to fail closed,",
          "  or run 'voxl models pull x_asr_zh_en' first"}},
        {"answer Y", "missing", {}, true, "Y", 0, {"check", "download"}, concat(asked, kDownloadEcho)},
        {"answer ' y ' with blanks", "missing", {}, true, " y \r", 0, {"check", "download"},
         concat(asked, kDownloadEcho)},
        {"answer yes declines", "missing", {}, true, "yes", 4, {"check"},
         concat(asked, {"aborted (model not installed)"})},
        {"empty answer (or end of input) declines", "missing", {}, true, "", 4, {"check"},
         concat(asked, {"aborted (model not installed)"})},
        {"unreadable answer", "missing", {}, true, std::nullopt, 1, {"check"}, asked},
        {"download incomplete", "incomplete", {.yes = true}, false, std::nullopt, 3, {"check", "download"},
         {"voxl: installing transcription model 'x_asr_zh_en' ...", "  downloading x_asr_zh_en",
          "\r  model.onnx 42%   ", "\r   7%   ", "",
          "voxl: error: installation of transcription model 'x_asr_zh_en' did not complete"}},
        {"corrupt model that will not verify", "corrupt", {.quiet = true}, false, std::nullopt, 3,
         {"check", "download", "check"},
         {"voxl: installing transcription model 'x_asr_zh_en' ...", "  fetching model.bin", "",
          "voxl: error: installation of transcription model 'x_asr_zh_en' did not complete: checksum mismatch for "
          "model.bin"}},
        {"outdated, another download replacing it: that download is named", "outdated_busy", {.yes = true}, false,
         std::nullopt, 1, {"check", "refresh"},
         {"voxl: error: transcription model 'x_asr_zh_en' is outdated and is being updated: another download of "
          "x_asr_zh_en is in progress; try again when it ends"}},
        {"outdated and not replaceable: the roads to a folder the user can write", "outdated_stuck", {.offline = true},
         false, std::nullopt, 1, {"check", "refresh", "check"},
         {"voxl: error: transcription model 'x_asr_zh_en' is outdated and could not be updated: cannot write "
          "/models/x_asr_zh_en/clustering.json.partial: [Errno 30] Read-only file system",
          // Every model the root holds, so that the next run finds them all in the new one.
          "  to use a models folder you can write, start it empty and install the models into it:",
          "    voxl models set-path <dir> --no-move && voxl models pull x_asr_zh_en wespeaker plda",
          "  or copy the models there first, choose it and bring them up to date:",
          "    mkdir -p <dir> && cp -R --no-preserve=mode " +
              voxl::shell_word(voxloom::config::models_root().string() + "/.") +
              " <dir>/ && find <dir> ! -type d ! -type f -delete && voxl models set-path <dir> --no-move && voxl "
              "models pull x_asr_zh_en wespeaker plda"}},
        {"another download holds the folder: its reason", "download_busy", {.yes = true}, false, std::nullopt, 3,
         {"check", "download"},
         {"voxl: installing transcription model 'x_asr_zh_en' ...",
          "voxl: error: another download of x_asr_zh_en is in progress; try again when it ends"}},
        {"check without JSON", "no_json", {.yes = true}, false, std::nullopt, 1, {"check"},
         {"voxl: error: model_downloader.py produced no JSON output.", "stdout: nothing to report here",
          "stderr: a complaint on stderr"}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        scenario(c.scenario);
        // The log is removed before each case so that runs() lists only this case's script runs.
        fs::remove(log_path());
        int questions_read = 0;
        // The first lambda answers whether the console is interactive; the second counts reads and
        // returns the scripted answer, or an input/output error when no answer is set.
        voxl::GateConsole console{
            [&] { return c.interactive; },
            [&]() -> voxloom::Result<std::string> {
                ++questions_read;
                if (!c.answer) return voxloom::make_error("Input/output error (os error 5)");
                return *c.answer;
            }};
        vt::StreamCapture err(2);
        const int code = voxl::ensure_model_installed("x_asr_zh_en", kLabel, c.globals, console);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(runs(), c.runs);
        EXPECT_EQ(vt::lines_of(err.text()), c.messages);
        // The answer must be read exactly once when the question was printed and never otherwise,
        // so -y, -q, --offline and a missing console must not consume input.
        const bool question_expected =
            std::find(c.messages.begin(), c.messages.end(), kQuestion) != c.messages.end();
        EXPECT_EQ(questions_read, question_expected ? 1 : 0);
    }
}

// read_answer_line returns the first line without its newline or CR but keeps other blanks ("  y
// \r\n" gives "  y "); is_yes_answer then ignores the blanks and accepts a lone y or Y, rejecting
// "yes" and "yy".
TEST(console_question, answers_come_from_one_line_and_only_y_means_yes) {
    struct Case {
        std::string input;
        std::string line;
        bool yes;
    };
    const Case cases[] = {
        {"y\nrest\n", "y", true},   {"Y", "Y", true},     {"  y \r\n", "  y ", true}, {"yes\n", "yes", false},
        {"\n", "", false},          {"", "", false},      {"n\n", "n", false},        {"yy\n", "yy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // fmemopen takes a non-const buffer; the stream is opened read-only, so the string is
        // never written.
        std::FILE* in = ::fmemopen(const_cast<char*>(c.input.data()), c.input.size(), "r");
        // fmemopen may reject a zero-size buffer, so the empty case reads from /dev/null, which
        // gives an immediate end of input.
        if (c.input.empty()) in = std::fopen("/dev/null", "r");
        ASSERT_NE(in, nullptr);
        const auto line = voxl::read_answer_line(in);
        std::fclose(in);
        ASSERT_TRUE(line.ok()) << line.error();
        EXPECT_EQ(line.value(), c.line);
        EXPECT_EQ(voxl::is_yes_answer(line.value()), c.yes);
    }
    // A stream that cannot be read is an error, not a "no".
    std::FILE* unreadable = std::fopen("/dev/null", "w");
    ASSERT_NE(unreadable, nullptr);
    EXPECT_FALSE(voxl::read_answer_line(unreadable).ok());
    std::fclose(unreadable);
}

TEST(model_catalog, keys_in_listing_order) {
    std::vector<std::string> keys;
    // MODEL_CATALOG is iterated in its declared order, so the expected list also fixes the order
    // of the listing.
    for (const auto& entry : voxl::MODEL_CATALOG) keys.emplace_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"x_asr_zh_en", "x_asr_zh_en_160ms", "segmentation", "wespeaker", "plda",
                                              "speaker", "vad"}));
}

// The real script of the build's engine folder on an empty models root.
TEST(real_model_downloader, empty_models_root_reports_the_model_missing) {
    // The real script runs against a models root under the fake home that holds nothing, with the
    // engine folder taken from the build.
    vt::FakeHome home;
    home.env().set("VOXLOOM_ENGINE_DIR", vt::built_engine_folder().string());
    home.env().set("VOXLOOM_MODELS_ROOT", (home.home() / "models").string());

    const auto check = voxl::check_model("x_asr_zh_en");
    ASSERT_TRUE(check.ok()) << check.error();
    EXPECT_FALSE(check.value().installed);
    ASSERT_FALSE(check.value().missing.empty());
    // Every entry the real script reports ends in "(missing)", the status an empty root must give.
    for (const std::string& entry : check.value().missing) EXPECT_TRUE(entry.ends_with(" (missing)")) << entry;

    vt::StreamCapture err(2);
    // With --offline the gate refuses, and its message repeats the count of missing files from the
    // check above.
    EXPECT_EQ(voxl::ensure_model_installed("x_asr_zh_en", kLabel, {.offline = true}), voxl::kExitDownloadRefused);
    EXPECT_EQ(vt::lines_of(err.text()).at(0),
              "voxl: error: transcription model 'x_asr_zh_en' is not installed (" +
                  std::to_string(check.value().missing.size()) + " file(s) missing) and --offline was given");
    // Nothing was fetched into the root.
    EXPECT_FALSE(fs::exists(home.home() / "models/asr"));
}

}  // namespace
