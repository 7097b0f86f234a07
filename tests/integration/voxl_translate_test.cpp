// voxl translate, voxl restore and transcribe's --translate-to end to end: the built voxl
// with the real translation_server.py of the build's engine folder, against the loopback
// cloud service. voxl keeps no settings of its own: the stored cloud settings apply, unless
// VOXLOOM_CLOUD_* variables are set. No test reaches the built-in relay: its address is
// replaced by a loopback one, which also makes the server refuse every other address.
#include <gtest/gtest.h>

#include <sstream>

#include "common/config.h"
#include "common/json.h"
#include "support/fake_cloud.h"
#include "support/program_run.h"
#include "support/speech.h"
#include "support/test_env.h"
#include "voxl/translate/text_commands.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;

namespace {

// The own key for the bring-your-own-key runs. Tests search standard error for it, and for every
// six-character piece of it, to show that no run prints it.
const std::string kKey = "sk-voxl-5b0d7e3a9c1f2468ace0bdf13579";
// English input with a final line end. The translate tests expect kChinese plus that same final
// line end as their result.
const std::string kEnglish = "Good morning, everyone.\nSales grew by twelve percent.\n";
// The expected translation of kEnglish, kept without a final line end; each test adds "\n" where
// the output keeps the input's last line end.
const std::string kChinese = "大家早上好。\n销售额增长了百分之十二。";

fs::path built_voxl() { return fs::path(VOXLOOM_BUILD_DIR) / "voxl"; }

// Splits at '\n' with getline. A final line end yields no empty last entry, and "" yields an empty
// vector, so these vectors compare directly with the expected error lines below.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test gets its own fake cloud, fake home and work folder. Every program runs with work_ as
// its current folder, so relative file names in the arguments resolve there.
class VoxlTranslate : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes the built-in relay to the fake cloud's /relay path. Relay calls then show up in
        // cloud_.requests() with paths that begin with /relay/.
        vt::use_test_relay(home_.env(), cloud_.base("/relay"));
        // The config folder lies in the fake home. store() and get_config_string in this process
        // then use the same folder as the child, which is what lets the device_id check compare
        // the two.
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        work_ = home_.home() / "work";
        fs::create_directories(work_);
    }

    // Runs the built voxl with `args` in work_ and returns its exit code, standard output and
    // standard error.
    vt::ProgramRun voxl(const std::vector<std::string>& args) { return vt::run_program(built_voxl(), args, work_); }

    // voxl with `input` on its standard input.
    vt::ProgramRun voxl_with_input(const std::string& input, const std::string& args) {
        // Standard input comes from a file through a shell redirect. `exec` makes voxl replace the
        // shell, so the code and output returned are voxl's. `args` is pasted in as is, so the
        // shell splits it into words.
        vt::write_file(work_ / "stdin.txt", input);
        return vt::run_program("/bin/sh", {"-c", "exec '" + built_voxl().string() + "' " + args + " < stdin.txt"}, work_);
    }

    // Replaces the stored settings with `document` as a whole. The folder is created first because
    // a fresh fake home has none.
    void store(const Json& document) {
        fs::create_directories(voxloom::config::config_dir());
        vt::write_file(voxloom::config::config_file_path(), document.dump());
    }

    // Counts only requests whose path ends in /chat/completions, so other traffic the fake cloud
    // records does not change the request counts the tests assert.
    Json chats() const {
        Json found = Json::array();
        for (const Json& request : cloud_.requests())
            if (request["path"].get<std::string>().ends_with("/chat/completions")) found.push_back(request);
        return found;
    }

    vt::FakeCloud cloud_;
    vt::FakeHome home_;
    fs::path work_;
};

}  // namespace

TEST_F(VoxlTranslate, a_file_through_the_relay_by_the_stored_settings) {
    vt::write_file(work_ / "notes.txt", kEnglish);
    // Two --from options and a trailing extra word still give exit 0, and the system prompt must
    // name (en), the later of the two --from values.
    const auto run = voxl({"translate", "notes.txt", "--from", "fr", "--from", "en", "--to", "zh", "extra-word"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, kChinese + "\n");

    const Json requests = chats();
    ASSERT_EQ(requests.size(), 1u) << requests.dump();
    // With no settings stored, the request goes through the relay. It carries no Authorization
    // header, only the installation's device identifier.
    EXPECT_TRUE(requests[0]["path"].get<std::string>().starts_with("/relay/v1/")) << requests[0]["path"];
    EXPECT_FALSE(requests[0]["headers"].contains("Authorization"));
    // The device identifier is the installation's, created and stored on first use.
    const auto stored = voxloom::config::get_config_string("device_id");
    ASSERT_TRUE(stored);
    EXPECT_EQ(requests[0]["headers"]["X-Voxloom-Device-Id"], *stored);
    const std::string system = requests[0]["body"]["messages"][0]["content"];
    EXPECT_NE(system.find("(en)"), std::string::npos) << system;
    EXPECT_NE(system.find("(zh)"), std::string::npos) << system;
}

TEST_F(VoxlTranslate, standard_input_and_an_output_file) {
    // "-" reads standard input. With -o the result goes to the file and standard output stays
    // empty, while standard error gets the "wrote" notice.
    const auto run = voxl_with_input(kEnglish, "translate - --to zh -o out.txt");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Exactly the result: it keeps the input's last line end, and nothing is added.
    EXPECT_EQ(vt::read_file(work_ / "out.txt"), kChinese + "\n");
    EXPECT_EQ(run.err, "wrote out.txt\n");
    // The same run with -q also writes out.txt, but leaves standard error empty.
    const auto quiet = voxl_with_input(kEnglish, "-q translate - --to zh -o out.txt");
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    // chats()[0] is the first run's request. Both runs omit --from, so the prompt asks for a
    // translation from the text's own language.
    const std::string system = chats()[0]["body"]["messages"][0]["content"];
    EXPECT_NE(system.find("from its own language"), std::string::npos) << system;  // no --from: "auto"
}

TEST_F(VoxlTranslate, restore_with_the_stored_own_key) {
    // Stored byok settings send both restore runs to the fake cloud's /own path, with the stored
    // key as a Bearer token and the stored model.
    store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", kKey},
           {"cloud_byok_model", "fake-model"}});
    vt::write_file(work_ / "heard.txt", "Sails grew by twelve percent.\n");
    const auto printed = voxl({"restore", "heard.txt", "--glossary", "Ada Park/Tomas Reyes/Lin Wei", "--context",
                               "a quarterly sales meeting"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.out, "Sales grew by twelve percent.\n");
    // The second run uses no glossary and writes to a file. The comparison accepts a file without
    // a final line end, but the text must match the printed run.
    const auto written = voxl({"restore", "heard.txt", "-o", "fixed.txt"});
    ASSERT_EQ(written.code, 0) << written.err;
    const std::string fixed = vt::read_file(work_ / "fixed.txt");
    EXPECT_EQ(fixed.ends_with('\n') ? fixed : fixed + "\n", printed.out);

    const Json requests = chats();
    // One request per run. requests[0] is the printed run's, the one that carried the glossary and
    // the context.
    ASSERT_EQ(requests.size(), 2u) << requests.dump();
    for (const Json& request : requests) {
        EXPECT_TRUE(request["path"].get<std::string>().starts_with("/own/v1/")) << request["path"];
        EXPECT_EQ(request["headers"]["Authorization"], "Bearer " + kKey);
        EXPECT_EQ(request["body"]["model"], "fake-model");
    }
    const std::string system = requests[0]["body"]["messages"][0]["content"];
    EXPECT_NE(system.find("Ada Park/Tomas Reyes/Lin Wei"), std::string::npos) << system;
    EXPECT_NE(system.find("a quarterly sales meeting"), std::string::npos) << system;
    // Neither run may show the key on standard error.
    for (const auto* run : {&printed, &written}) EXPECT_EQ(run->err.find(kKey), std::string::npos) << run->err;
}

TEST_F(VoxlTranslate, a_correction_whose_blocks_kept_their_text_says_so) {
    // The service rewrites instead of correcting: the fail-safe keeps the text, the result is
    // still the whole text (exit 0, as with the truncation warning), and standard error says
    // it was not corrected, also with -q.
    store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", kKey},
           {"cloud_byok_model", "fake-rewrite"}});
    const std::string heard = "Sails grew by twelve percent.\nWe will meat again next week.\n";
    vt::write_file(work_ / "heard.txt", heard);
    const auto run = voxl({"-q", "restore", "heard.txt"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The output is the heard text unchanged, byte for byte, including its final line end.
    EXPECT_EQ(run.out, heard);
    EXPECT_EQ(run.err,
              "voxl: warning: 1 block(s) kept their original text: the service's answer was cut short or strayed "
              "too far from the text, so it was not used\n");
    // A single request: keeping the original text does not lead to a second request to the
    // service.
    ASSERT_EQ(chats().size(), 1u);
}

TEST_F(VoxlTranslate, cloud_variables_of_the_environment_win_over_the_stored_settings) {
    // The stored key "sk-stored-unused" must not be the one sent. The Authorization check below
    // expects kKey from VOXLOOM_CLOUD_KEY.
    store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", "sk-stored-unused"}});
    home_.env().set("VOXLOOM_CLOUD_BASE", cloud_.base("/env"));
    home_.env().set("VOXLOOM_CLOUD_KEY", kKey);
    home_.env().set("VOXLOOM_CLOUD_MODEL", "fake-model-large");
    // This input has no final line end.
    vt::write_file(work_ / "notes.txt", "Thank you for coming today.");
    const auto run = voxl({"translate", "notes.txt", "--to", "fr"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The output still ends with a line end, although the input had none.
    EXPECT_EQ(run.out, "Merci d'être venus aujourd'hui.\n");
    const Json requests = chats();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["path"].get<std::string>().starts_with("/env/v1/")) << requests[0]["path"];
    EXPECT_EQ(requests[0]["headers"]["Authorization"], "Bearer " + kKey);
}

TEST_F(VoxlTranslate, failures_and_usage) {
    // Input made only of spaces, tabs and line ends counts as empty and is refused.
    vt::write_file(work_ / "blank.txt", "  \n\t\n");
    // A lone byte 0xE9 is not valid UTF-8, so restore refuses the file with a read error.
    vt::write_file(work_ / "latin1.txt", "caf\xE9\n");
    vt::write_file(work_ / "notes.txt", "Thank you for coming today.");
    store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", kKey},
           {"cloud_byok_model", "fake-echo-key"}});
    struct Case {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> err;  // the lines of standard error, or the first one's start
        std::string out;
        // True for the last two cases only: they are the only ones expected to send a request.
        bool reaches_service = false;
    };
    // Usage errors exit with 2, while read and service failures exit with 1. "--help" wins over a
    // missing file and prints the help to standard output, whereas "-h" is an unknown option.
    const Case cases[] = {
        {{"translate"}, 2,
         {"voxl: error: translate needs a text file (or - for stdin)",
          "usage: voxl translate <file|-> [--from zh] [--to en] [-o out.txt]"}, ""},
        {{"restore"}, 2,
         {"voxl: error: restore needs a text file (or - for stdin)",
          "usage: voxl restore <file|-> [--glossary <terms>] [--context <text>] [-o out.txt]"}, ""},
        {{"translate", "--to"}, 2, {"voxl: error: option --to requires a value"}, ""},
        {{"translate", "--help", "missing.txt"}, 0, {}, voxl::translate_help_text()},
        {{"translate", "-h"}, 2, {"voxl: error: unknown option '-h'"}, ""},
        {{"translate", "blank.txt"}, 1, {"voxl: error: input is empty"}, ""},
        {{"translate", "missing.txt"}, 1, {"voxl: error: cannot read missing.txt: No such file or directory (os error 2)"}, ""},
        {{"restore", "latin1.txt"}, 1, {"voxl: error: cannot read latin1.txt: stream did not contain valid UTF-8"}, ""},
        {{"translate", "notes.txt", "-o", "out.txt"}, 1, {"voxl: error: translation failed: "}, "", true},
        {{"restore", "notes.txt", "-o", "out.txt"}, 1, {"voxl: error: "}, "", true},
    };
    // Requests pile up in the shared fake cloud from case to case. The cases that reach the
    // service must therefore stay last, or the chats().empty() check fails for the cases after
    // them.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto run = voxl(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.out, c.out);
        const auto err = lines_of(run.err);
        // A single expected line that ends in ": " under exit code 1 is a prefix, because the
        // service's own message after it varies. Standard error must still be exactly one line.
        if (c.err.size() == 1 && c.code == 1 && c.err[0].ends_with(": ")) {
            ASSERT_EQ(err.size(), 1u) << run.err;
            EXPECT_TRUE(err[0].starts_with(c.err[0])) << err[0];
        } else {
            EXPECT_EQ(err, c.err);
        }
        EXPECT_EQ(run.err.find(kKey), std::string::npos) << run.err;
        // No engine starts before a text is there to work on.
        EXPECT_EQ(chats().empty(), !c.reaches_service);
    }
    // Neither failing -o run leaves an output file behind.
    EXPECT_FALSE(fs::exists(work_ / "out.txt"));

    const auto help = voxl({"restore", "--help"});
    EXPECT_EQ(help.code, 0);
    const auto lines = lines_of(help.out);
    ASSERT_GE(lines.size(), 8u) << help.out;
    EXPECT_EQ(lines[5], "Fail-safe: if the model rewrites too much, the ORIGINAL text is returned unchanged.");
    EXPECT_TRUE(lines[6].starts_with("--glossary  slash-separated terms (e.g. \"")) << lines[6];
    // Both helps say where the cloud service is set.
    for (const std::string& out : {help.out, voxl({"translate", "--help"}).out})
        for (const char* name : {"VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_MODEL", "Settings > Translation"})
            EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
}

// The service's own words reach the terminal as one plain line: no escape sequence, no
// reordering control, no line of their own, and no part of the key they echo.
TEST_F(VoxlTranslate, service_errors_are_shown_as_one_plain_line_without_the_key) {
    vt::write_file(work_ / "notes.txt", "Thank you for coming today.");
    // Each model name makes the fake service fail in its own way, and both commands are run
    // against each of them.
    for (const char* model : {"fake-controls", "fake-echo-key-part", "fake-500-html-key"}) {
        store({{"cloud_mode", "byok"}, {"cloud_byok_base", cloud_.base("/own")}, {"cloud_byok_key", kKey},
               {"cloud_byok_model", model}});
        for (const char* command : {"translate", "restore"}) {
            SCOPED_TRACE(std::string(model) + " " + command);
            const auto run = voxl({command, "notes.txt"});
            EXPECT_EQ(run.code, 1);
            const auto err = lines_of(run.err);
            ASSERT_EQ(err.size(), 1u) << run.err;
            EXPECT_TRUE(err[0].starts_with("voxl: error: ")) << err[0];
            // The escape character, the bell and U+202E must not reach the terminal.
            for (const char* shown : {"\x1b", "\x07", "\u202e"}) EXPECT_EQ(err[0].find(shown), std::string::npos) << err[0];
            // Checks every six-character window of the key, from offset 0 to size-6, so even a
            // partial echo of the key fails the test.
            for (std::size_t at = 0; at + 6 <= kKey.size(); ++at)
                EXPECT_EQ(err[0].find(kKey.substr(at, 6)), std::string::npos) << err[0];
        }
    }
}

// voxl has no settings page: a service that is not set up is explained by the variables
// that set it, and nothing is sent anywhere.
TEST_F(VoxlTranslate, an_unset_service_names_the_variables_that_set_it) {
    vt::write_file(work_ / "notes.txt", kEnglish);
    // byok mode with no base, key or model stored.
    store({{"cloud_mode", "byok"}});
    const auto run = voxl({"translate", "notes.txt"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("voxl: error: translation failed: No API key is set")) << run.err;
    for (const char* name : {"VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_MODEL"})
        EXPECT_NE(run.err.find(name), std::string::npos) << name << "\n" << run.err;
    // The missing key is caught before any request is sent.
    EXPECT_TRUE(chats().empty());
}

TEST_F(VoxlTranslate, transcribe_adds_the_translation_of_real_speech) {
    const std::string spoken = "The weather today is sunny with a light wind from the west. "
                               "Please remember to bring the documents to the meeting on Monday morning.";
    // Synthesizes `spoken` as speech into talk.wav.
    vt::make_speech(spoken, work_ / "talk.wav");
    // Asked for Chinese (the default): the engine hears English, and that is what is translated from.
    const auto run = voxl({"transcribe", "-y", "talk.wav", "-l", "zh", "--translate-to", "zh", "-f", "json", "-o", "out"});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto document = voxloom::json::parse(vt::read_file(work_ / "out" / "talk.json"));
    ASSERT_TRUE(document);
    const std::string text = document->at("text");
    // A word error rate of up to 0.15 allows for recognition mistakes.
    EXPECT_LE(vt::word_error_rate(spoken, text), 0.15) << text;
    ASSERT_TRUE(document->at("translation").is_string()) << document->dump();
    // The loopback service marks a line it has no recorded translation for with the code.
    std::string translation = document->at("translation");
    EXPECT_TRUE(translation.starts_with("[zh] ")) << translation;
    // Removes every five-character "[zh] " marker, so the rest can be compared with the spoken
    // words.
    for (std::size_t at; (at = translation.find("[zh] ")) != std::string::npos;) translation.erase(at, 5);
    EXPECT_LE(vt::word_error_rate(spoken, translation), 0.15) << translation;
    const Json requests = chats();
    // One request for the whole transcript, sent through the relay.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]["path"].get<std::string>().starts_with("/relay/v1/"));
    const std::string system = requests[0]["body"]["messages"][0]["content"];
    EXPECT_NE(system.find("from English (en) into Chinese (zh)"), std::string::npos) << system;
}
