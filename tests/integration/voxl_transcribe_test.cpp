// The built `voxl` program end to end. The main road runs against the real speech engine
// that the build lays out beside the program, on flite speech; the failure roads run a
// copy of the program (so no engine folder sits beside it) against the fake engine in a
// temporary engine folder, with its waits shortened through VOXL_TEST_TIMINGS.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "common/json.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "support/engine_folder.h"
#include "support/open_gate.h"
#include "support/program_run.h"
#include "support/speech.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;
using namespace std::chrono_literals;

namespace {

const char* kFirst = "The weather today is sunny with a light wind from the west. "
                     "Please remember to bring the documents to the meeting on Monday morning.";
const char* kSecond = "I agree with you completely and I will send the report tomorrow afternoon. "
                      "The new office has large windows and a quiet garden behind it.";

fs::path built_voxl() { return fs::path(VOXLOOM_BUILD_DIR) / "voxl"; }

using VoxlRun = vt::ProgramRun;

// The lines of standard error that carry an error.
std::vector<std::string> error_lines(const VoxlRun& run) {
    std::vector<std::string> lines;
    std::istringstream in(run.err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("voxl: error: ", 0) == 0) lines.push_back(line);
    return lines;
}

std::string slurp(const fs::path& path) { return vt::read_file(path); }

// A clip of two voices (rms, then slt after a pause) long enough for each to be told apart.
// flite speech into `wav`, its folder made first.
void speak(const std::string& text, const fs::path& wav, const std::string& voice = "rms") {
    fs::create_directories(wav.parent_path());
    vt::make_speech(text, wav, voice);
}

// Two voices one after the other: a second apart, or with no pause at all (the first
// voice's closing silence cut off).
void make_two_voices(const fs::path& wav, const fs::path& work, bool pause = true) {
    vt::make_speech(kFirst, work / "first.wav", "rms");
    vt::make_speech(kSecond, work / "second.wav", "slt");
    const std::string join = pause ? "pad 0 1.0" : "reverse silence 1 0.01 1% reverse";
    const std::string command = "sox '" + (work / "first.wav").string() + "' -p " + join + " | sox - '" +
                                (work / "second.wav").string() + "' '" + wav.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// A home of its own and a models root that voxl fills itself (-y) from the system's files.
class VoxlRealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        home_.env().unset("VOXL_TEST_TIMINGS");
        work_ = home_.home() / "work";
        fs::create_directories(work_);
    }
    VoxlRun voxl(std::vector<std::string> args) {
        args.insert(args.begin(), {"transcribe", "-y"});
        return vt::run_program(built_voxl(), args, work_);
    }
    // The voxl folders in the private temporary folder (clips of --max-duration).
    std::vector<std::string> clip_folders() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(home_.tmp(), ec))
            if (entry.path().filename().string().rfind("voxl_cut_", 0) == 0) names.push_back(entry.path().string());
        return names;
    }
    vt::FakeHome home_;
    fs::path work_;
};

// Runs the built voxl on a pseudo-terminal that is its standard input, output and error,
// as at a user's terminal, in `cwd`; returns all the terminal showed.
std::string run_on_terminal(const std::vector<std::string>& args, const fs::path& cwd) {
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) return "forkpty failed";
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        const std::string program = built_voxl().string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    std::string shown;
    char block[4096];
    // The terminal reads EIO once the program and everything it started have closed it.
    for (ssize_t n; (n = ::read(terminal, block, sizeof block)) > 0;) shown.append(block, static_cast<std::size_t>(n));
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return shown;
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

}  // namespace

TEST_F(VoxlRealEngine, a_transcript_printed_on_the_terminal_stands_there_once) {
    speak(kFirst, work_ / "talk.wav");
    const std::string shown = run_on_terminal({"transcribe", "-y", "talk.wav"}, work_);
    // The words heard while it works are not shown on the progress line too.
    for (const char* word : {"weather", "meeting", "documents"}) EXPECT_LE(occurrences(shown, word), 1u) << shown;
    EXPECT_GE(occurrences(shown, "weather") + occurrences(shown, "meeting") + occurrences(shown, "documents"), 2u)
        << shown;
    EXPECT_NE(shown.find("progress "), std::string::npos) << shown;
}

// A name from a folder other users may write can carry control characters. Every line that
// names an input or what was written for it shows them escaped, on a terminal and through a
// pipe (a pager, tee) alike: a bell never rings, a line break never splits the line, and the
// transcript keeps the name's own bytes.
TEST_F(VoxlRealEngine, names_with_control_characters_are_shown_escaped_on_every_line) {
    const std::string odd = "bell\a and\nline.wav";
    speak(kFirst, work_ / odd);
    speak(kSecond, work_ / "plain.wav");
    const std::string broken = "not\x1b[2Jaudio\t.wav";
    vt::write_file(work_ / broken, "this is no audio");
    const std::vector<std::string> inputs{odd, broken, "plain.wav"};
    const std::vector<std::string> lines{
        "[1/3] bell\\x07 and\\nline.wav",
        "wrote bell\\x07 and\\nline.txt",
        "[2/3] not\\x1b[2Jaudio\\t.wav",
        "voxl: error: not\\x1b[2Jaudio\\t.wav: ",
        "[3/3] plain.wav",
    };
    std::vector<std::string> args{"transcribe", "-y"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const std::string terminal = run_on_terminal(args, work_);
    const VoxlRun piped = voxl(inputs);
    for (const auto& [where, shown, line_end] :
         {std::tuple<std::string, std::string, std::string>{"terminal", terminal, "\r\n"}, {"pipe", piped.err, "\n"}}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(shown.find('\a'), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        // Each starts a line; each but the error (its reason follows) is the whole line.
        for (const std::string& line : lines) {
            const std::string whole = line_end + line + (line.back() == ' ' ? "" : line_end);
            EXPECT_TRUE(shown.find(whole) != std::string::npos || shown.starts_with(whole.substr(line_end.size()))) << line << "\n" << shown;
        }
    }
    EXPECT_NE(slurp(work_ / "bell\a and\nline.txt").find("weather"), std::string::npos);
    EXPECT_NE(slurp(work_ / "plain.txt").find("agree"), std::string::npos);
}

TEST_F(VoxlRealEngine, every_format_into_the_output_folder) {
    speak(kFirst, work_ / "talk.wav");
    const auto run = voxl({"talk.wav", "-o", "out", "-f", "text,json", "-f", "verbose_json", "-f", "srt",
                           "--format=vtt", "-f", "markdown"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const fs::path out = work_ / "out";

    const std::string text = slurp(out / "talk.txt");
    EXPECT_LE(vt::word_error_rate(kFirst, text), 0.15) << text;
    const auto document = voxloom::json::parse(slurp(out / "talk.json"));
    ASSERT_TRUE(document) << slurp(out / "talk.json");
    EXPECT_EQ(document->at("text"), text);
    EXPECT_EQ(document->at("file"), "talk.wav");
    EXPECT_TRUE(document->at("translation").is_null());
    ASSERT_TRUE(document->at("segments").is_array());
    ASSERT_FALSE(document->at("segments").empty());
    const Json& first = document->at("segments").front();
    EXPECT_TRUE(first.at("start").is_number() && first.at("end").is_number()) << first.dump();

    const std::string srt = slurp(out / "talk.srt");
    EXPECT_EQ(srt.rfind("1\n00:00:0", 0), 0u) << srt;
    EXPECT_NE(srt.find(" --> "), std::string::npos);
    EXPECT_EQ(slurp(out / "talk.vtt").rfind("WEBVTT\n\n00:00:0", 0), 0u);
    EXPECT_EQ(slurp(out / "talk.md"), "# talk\n\n" + text + "\n");
    for (const char* name : {"talk.txt", "talk.json", "talk.srt", "talk.vtt", "talk.md"})
        EXPECT_NE(run.err.find("wrote " + (fs::path("out") / name).string()), std::string::npos) << name;
}

TEST_F(VoxlRealEngine, one_input_prints_its_text_and_json_on_standard_output) {
    speak(kSecond, work_ / "note.wav");
    const auto text = voxl({"note.wav"});
    ASSERT_EQ(text.code, 0) << text.err;
    ASSERT_FALSE(text.out.empty());
    EXPECT_EQ(text.out.back(), '\n');
    EXPECT_LE(vt::word_error_rate(kSecond, text.out), 0.15) << text.out;
    EXPECT_NE(text.err.find("progress 100%"), std::string::npos) << text.err;

    // The global --json, even with an output folder: the document on standard output only.
    const auto json = vt::run_program(built_voxl(), {"--json", "transcribe", "-q", "-y", "note.wav", "-o", "nowhere"}, work_);
    ASSERT_EQ(json.code, 0) << json.err;
    const auto document = voxloom::json::parse(json.out);
    ASSERT_TRUE(document) << json.out;
    EXPECT_LE(vt::word_error_rate(kSecond, document->at("text").get<std::string>()), 0.15);
    EXPECT_EQ(json.err, "");
    EXPECT_FALSE(fs::exists(work_ / "nowhere" / "note.json"));
}

TEST_F(VoxlRealEngine, several_inputs_and_a_folder_each_get_their_own_transcript) {
    speak(kFirst, work_ / "calls" / "b_first.wav");
    speak(kSecond, work_ / "calls" / "A_second.mp3.wav");
    vt::write_file(work_ / "calls" / "notes.txt", "not media");
    speak(kSecond, work_ / "single.wav");
    const auto run = voxl({"calls", "single.wav"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "") << "several inputs write files next to each input";
    // The folder's files in byte order (upper case first), then the named file.
    const auto one = run.err.find("[1/3] " + (fs::path("calls") / "A_second.mp3.wav").string());
    const auto two = run.err.find("[2/3] " + (fs::path("calls") / "b_first.wav").string());
    const auto three = run.err.find("[3/3] single.wav");
    ASSERT_NE(one, std::string::npos) << run.err;
    ASSERT_NE(two, std::string::npos) << run.err;
    ASSERT_NE(three, std::string::npos) << run.err;
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_LE(vt::word_error_rate(kFirst, slurp(work_ / "calls" / "b_first.txt")), 0.15);
    EXPECT_LE(vt::word_error_rate(kSecond, slurp(work_ / "calls" / "A_second.mp3.txt")), 0.15);
    EXPECT_LE(vt::word_error_rate(kSecond, slurp(work_ / "single.txt")), 0.15);
    EXPECT_FALSE(fs::exists(work_ / "calls" / "notes.txt.txt"));
}

// In a folder every user may write (1777), uid 4343 puts a recording of theirs and a link of
// theirs to a recording only root may read. Root's walk of the folder follows no link of
// another user's: it names the link, publishes nothing of root's recording, and goes on.
// Root's own link there is left out and named too (4343 may have renamed it in from a folder
// both may write); the same link in a folder of root's no one else may write is followed.
// 4343's link in a folder 4343 made there is no more followed than one in the shared folder:
// the folder's owner is the other user. With and without -o, in both languages.
TEST_F(VoxlRealEngine, a_folder_walk_follows_no_link_of_another_user) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root (CI runs the tests as root)";
    constexpr uid_t kOther = 4343;
    const fs::path shared = work_ / "S";
    speak(kFirst, shared / "mine.wav");
    speak(kSecond, work_ / "victim" / "private.wav");
    fs::permissions(work_ / "victim" / "private.wav", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(shared, static_cast<fs::perms>(01777));
    ASSERT_EQ(::chown((shared / "mine.wav").c_str(), kOther, kOther), 0);
    fs::create_symlink(work_ / "victim" / "private.wav", shared / "leak.wav");
    ASSERT_EQ(::lchown((shared / "leak.wav").c_str(), kOther, kOther), 0);
    fs::create_symlink(work_ / "victim" / "private.wav", shared / "own.wav");
    fs::create_directories(work_ / "R");
    fs::create_symlink(work_ / "victim" / "private.wav", work_ / "R" / "own.wav");
    fs::create_directories(shared / "sub");
    fs::create_symlink(work_ / "victim" / "private.wav", shared / "sub" / "leak.wav");
    for (const fs::path& entry : {shared / "sub", shared / "sub" / "leak.wav"})
        ASSERT_EQ(::lchown(entry.c_str(), kOther, kOther), 0);

    struct Case {
        const char* locale;
        std::vector<std::string> output;  // -o and its folder, or nothing: beside the inputs
        fs::path written;                 // where S's transcripts go
        fs::path own_written;             // where R's go
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"C.UTF-8", {}, shared, work_ / "R",
         {"voxl: warning: left out S/leak.wav: it is a symbolic link of another user (uid 4343)",
          "voxl: warning: left out S/own.wav: it is a symbolic link in a folder other users may change",
          "voxl: warning: left out S/sub/leak.wav: it is a symbolic link of another user (uid 4343)"}},
        {"zh_CN.UTF-8", {"-o", "OUT"}, work_ / "OUT", work_ / "OUT",
         {"voxl: warning: 已略过 S/leak.wav：这是另一个用户（uid 4343）的符号链接，不跟随",
          "voxl: warning: 已略过 S/own.wav：这是其他用户可以更改的文件夹中的符号链接，不跟随",
          "voxl: warning: 已略过 S/sub/leak.wav：这是另一个用户（uid 4343）的符号链接，不跟随"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        home_.env().set("LC_ALL", c.locale);
        std::vector<std::string> args{"S", "S/sub", "R", "-f", "text"};
        args.insert(args.end(), c.output.begin(), c.output.end());
        const auto run = voxl(args);
        ASSERT_EQ(run.code, 0) << run.err;
        for (const std::string& notice : c.notices) EXPECT_NE(run.err.find(notice + "\n"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(shared / "sub" / "leak.txt")) << slurp(shared / "sub" / "leak.txt");
        EXPECT_NE(run.err.find("[2/2]"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(c.written / "leak.txt")) << slurp(c.written / "leak.txt");
        EXPECT_FALSE(fs::exists(shared / "own.txt")) << slurp(shared / "own.txt");
        EXPECT_LE(vt::word_error_rate(kFirst, slurp(c.written / "mine.txt")), 0.15);
        EXPECT_LE(vt::word_error_rate(kSecond, slurp(c.own_written / "own.txt")), 0.15);
    }
}

// The same walk with the link put in after the listing: uid 4343's own recordings a.wav and
// b.wav are listed, and at the moment the first of them is opened (held back by a lease)
// 4343 puts a link to root's private recording at b.wav's name. The link is named and left
// out, and root's words are published nowhere; also with --max-duration, whose clips are
// all cut before any transcription.
TEST_F(VoxlRealEngine, a_link_put_in_after_the_folder_was_listed_is_not_followed) {
    ASSERT_EQ(::geteuid(), 0u) << "planting another user's link needs root (CI runs the tests as root)";
    constexpr uid_t kOther = 4343;
    const fs::path shared = work_ / "S";
    const fs::path victim = work_ / "victim" / "private.wav";
    speak(kFirst, work_ / "mine.wav");
    speak(kSecond, victim);
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--max-duration", "60"}}) {
        SCOPED_TRACE(extra.empty() ? "whole" : "--max-duration");
        fs::remove_all(shared);
        fs::create_directories(shared);
        fs::permissions(shared, static_cast<fs::perms>(01777));
        for (const char* name : {"a.wav", "b.wav"}) {
            fs::copy_file(work_ / "mine.wav", shared / name);
            ASSERT_EQ(::chown((shared / name).c_str(), kOther, kOther), 0);
        }
        vt::OpenGate gate(shared / "a.wav", [&] {
            fs::create_symlink(victim, shared / ".swap");
            (void)::lchown((shared / ".swap").c_str(), kOther, kOther);
            fs::rename(shared / ".swap", shared / "b.wav");
        });
        ASSERT_TRUE(gate.leased());
        std::vector<std::string> args{"S", "-f", "text"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto run = voxl(args);
        gate.finish();
        ASSERT_TRUE(gate.acted()) << run.err;
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find("voxl: warning: left out S/b.wav: it is a symbolic link of another user (uid 4343)\n"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(fs::exists(shared / "b.txt")) << slurp(shared / "b.txt");
        EXPECT_LE(vt::word_error_rate(kFirst, slurp(shared / "a.txt")), 0.15);
    }
}

TEST_F(VoxlRealEngine, inputs_of_one_name_each_keep_their_own_transcript) {
    const char* third = "I will send the report tomorrow afternoon.";
    // talk.wav and talk.flac side by side, given as their folder.
    speak(kFirst, work_ / "calls" / "talk.wav");
    speak(kSecond, work_ / "spoken.wav");
    ASSERT_EQ(std::system(("sox '" + (work_ / "spoken.wav").string() + "' '" + (work_ / "calls" / "talk.flac").string() +
                           "'").c_str()),
              0);
    // a/a.wav and b/a.wav given one by one, and a name that is not UTF-8.
    speak(kSecond, work_ / "a" / "a.wav");
    speak(kFirst, work_ / "b" / "a.wav");
    speak(third, work_ / "odd.wav");
    const fs::path odd = "x\xFF \xE9t\xE9.wav";
    fs::rename(work_ / "odd.wav", work_ / odd);

    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> transcripts;  // file in out/, what it holds
        std::string left_out;                                        // the shared name no file takes
    };
    const Case cases[] = {
        {{"calls", "-o", "out"}, {{"talk.flac.txt", kSecond}, {"talk.wav.txt", kFirst}}, "talk.txt"},
        {{"a/a.wav", "b/a.wav", odd.string(), "-o", "out"},
         {{"a.wav.txt", kSecond}, {"a.wav-2.txt", kFirst}, {"transcript.txt", third}},
         "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        fs::remove_all(work_ / "out");
        const auto run = voxl(c.args);
        ASSERT_EQ(run.code, 0) << run.err;
        for (const auto& [file, spoken] : c.transcripts) {
            EXPECT_NE(run.err.find("wrote " + (fs::path("out") / file).string() + "\n"), std::string::npos) << run.err;
            EXPECT_LE(vt::word_error_rate(spoken, slurp(work_ / "out" / file)), 0.15) << file;
        }
        EXPECT_FALSE(fs::exists(work_ / "out" / c.left_out));
        EXPECT_EQ(std::distance(fs::directory_iterator(work_ / "out"), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(c.transcripts.size()));
    }
    EXPECT_EQ(clip_folders(), std::vector<std::string>{}) << "the link to the odd name outlived the run";
}

TEST_F(VoxlRealEngine, max_duration_cuts_every_input_from_its_own_audio) {
    // Two inputs whose names give the same clip name, each with its own speech.
    speak(kFirst, work_ / "a" / "talk.wav");
    speak(kSecond, work_ / "b" / "talk.wav");
    // The notice speaks the system's language.
    home_.env().set("LC_ALL", "en_US.UTF-8");
    const auto run = voxl({"a/talk.wav", "b/talk.wav", "--max-duration", " 4 ", "-f", "json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("voxl: --max-duration 4s — only the first 4 seconds of each input (a sample). Drop the "
                           "option for the full result."),
              std::string::npos) << run.err;

    // Four seconds hold the start of each input's first sentence, and nothing of its end
    // or of the other input.
    struct Case {
        const char* folder;
        const char* heard;
        std::vector<std::string> not_heard;
    };
    const Case cases[] = {{"a", "weather", {"documents", "morning", "agree", "garden"}},
                          {"b", "agree", {"office", "garden", "weather", "documents"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto document = voxloom::json::parse(slurp(work_ / c.folder / "talk.json"));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->at("file"), (fs::path(c.folder) / "talk.wav").string()) << "outputs keep the input's name";
        const std::string text = document->at("text");
        EXPECT_NE(text.find(c.heard), std::string::npos) << text;
        for (const auto& word : c.not_heard) EXPECT_EQ(text.find(word), std::string::npos) << word << " in " << text;
        for (const auto& segment : document->at("segments")) EXPECT_LE(segment.at("end").get<double>(), 4.2);
    }
    EXPECT_EQ(clip_folders(), std::vector<std::string>{}) << "clips outlived the run";
}

TEST_F(VoxlRealEngine, diarize_replaces_a_parameter_file_an_earlier_version_installed) {
    // A models root kept from an earlier version: its clustering parameters are the old
    // ones. Without -y and offline, the file is still replaced from the engine folder (no
    // download, no question) and both voices are labelled.
    const fs::path models = home_.home() / "models";
    const auto pull =
        vt::run_program(built_voxl(), {"models", "pull", "x_asr_zh_en", "segmentation", "wespeaker", "plda"}, work_);
    ASSERT_EQ(pull.code, 0) << pull.err;
    vt::write_file(models / "plda/clustering.json",
                   vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
    make_two_voices(work_ / "dialog.wav", work_);
    const auto run = vt::run_program(
        built_voxl(), {"transcribe", "--offline", "dialog.wav", "--diarize", "-o", "out", "-f", "text"}, work_);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("voxl: updated speaker-labelling parameter file 'plda' (grouping into speakers) from the "
                           "engine folder\n"),
              std::string::npos)
        << run.err;
    const std::string text = slurp(work_ / "out" / "dialog.txt");
    EXPECT_EQ(text.rfind("[SPEAKER_00] ", 0), 0u) << text;
    EXPECT_NE(text.find("\n[SPEAKER_01] "), std::string::npos) << text;

    // One that cannot be replaced (something is in the way of the new file) is named, with the fix.
    vt::write_file(models / "plda/clustering.json",
                   vt::read_file(vt::fixture("earlier_model_data/plda/clustering.json")));
    fs::create_directory(models / "plda/clustering.json.partial");
    const auto refused = vt::run_program(built_voxl(), {"transcribe", "dialog.wav", "--diarize"}, work_);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("voxl: error: speaker-labelling parameter file 'plda' (grouping into speakers) is "
                               "outdated and could not be updated: "),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("\n  to use a models folder you can write, start it empty and install the models into "
                               "it:\n    " + vt::command_word(built_voxl()) + " models set-path <dir> --no-move && " +
                               vt::command_word(built_voxl()) + " models pull x_asr_zh_en segmentation wespeaker plda\n"),
              std::string::npos)
        << refused.err;

    // While another download holds the folder, that download is named, not the folder's rights.
    fs::remove(models / "plda/clustering.json.partial");
    const int lock = ::open((models / "plda/.download.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const auto busy = vt::run_program(built_voxl(), {"transcribe", "dialog.wav", "--diarize"}, work_);
    ::close(lock);
    EXPECT_EQ(busy.code, 1);
    EXPECT_EQ(busy.err, "voxl: error: speaker-labelling parameter file 'plda' (grouping into speakers) is outdated and "
                        "is being updated: another download of plda is in progress; try again when it ends\n");
}

TEST_F(VoxlRealEngine, diarize_labels_two_voices_in_the_text_the_subtitles_and_the_json) {
    // With a pause between the voices, and with none: then one recognised passage holds
    // both voices and is cut where the voice changes.
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "a pause between the voices" : "no pause");
        const fs::path wav = work_ / (pause ? "dialog.wav" : "dialog-no-pause.wav");
        make_two_voices(wav, work_, pause);
        const auto run =
            voxl({wav.filename().string(), "--diarize", "-o", "out", "-f", "text", "-f", "srt", "-f", "json"});
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string text = slurp(work_ / "out" / (wav.stem().string() + ".txt"));
        const auto newline = text.find('\n');
        ASSERT_NE(newline, std::string::npos) << text;
        const std::string first_line = text.substr(0, newline);
        const std::string second_line = text.substr(newline + 1);
        ASSERT_EQ(first_line.rfind("[SPEAKER_00] ", 0), 0u) << text;
        ASSERT_EQ(second_line.rfind("[SPEAKER_01] ", 0), 0u) << text;
        EXPECT_LE(vt::word_error_rate(kFirst, first_line.substr(13)), 0.15) << text;
        // The recogniser does worse on flite's slt voice than on rms (about one word in five).
        EXPECT_LE(vt::word_error_rate(kSecond, second_line.substr(13)), 0.35) << text;
        // Each voice's words on its own line.
        EXPECT_NE(first_line.find("weather"), std::string::npos) << text;
        EXPECT_EQ(first_line.find("agree"), std::string::npos) << text;
        EXPECT_NE(second_line.find("agree"), std::string::npos) << text;
        EXPECT_EQ(second_line.find("weather"), std::string::npos) << text;
        // The subtitles and the JSON segments name the same voices.
        const std::string srt = slurp(work_ / "out" / (wav.stem().string() + ".srt"));
        const auto weather = srt.find("weather"), agree = srt.find("agree");
        ASSERT_NE(weather, std::string::npos) << srt;
        ASSERT_NE(agree, std::string::npos) << srt;
        EXPECT_EQ(srt.rfind("[SPEAKER_", weather), srt.rfind("[SPEAKER_00] ", weather)) << srt;
        EXPECT_EQ(srt.rfind("[SPEAKER_", agree), srt.rfind("[SPEAKER_01] ", agree)) << srt;
        const std::string json_text = slurp(work_ / "out" / (wav.stem().string() + ".json"));
        const auto document = voxloom::json::parse(json_text);
        ASSERT_TRUE(document) << json_text;
        std::set<std::string> speakers;
        for (const auto& segment : document->at("segments")) speakers.insert(segment.value("speaker", std::string("?")));
        EXPECT_EQ(speakers, (std::set<std::string>{"SPEAKER_00", "SPEAKER_01"})) << json_text;
    }
}

TEST_F(VoxlRealEngine, silence_gives_the_empty_transcript_error_and_no_file) {
    ASSERT_EQ(std::system(("sox -n -r 16000 -c 1 -b 16 '" + (work_ / "quiet.wav").string() + "' trim 0 3").c_str()), 0);
    const auto run = voxl({"quiet.wav", "-o", "out", "-f", "srt"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(error_lines(run),
              std::vector<std::string>{"voxl: error: engine returned an empty transcript for quiet.wav — audio may "
                                       "contain no speech, or the engine result was not parsed correctly (check "
                                       "`voxl doctor`)"});
    EXPECT_TRUE(fs::is_empty(work_ / "out"));
}

TEST_F(VoxlRealEngine, a_truncated_wav_is_said_to_be_cut_short) {
    const fs::path whole = work_ / "whole.wav";
    ASSERT_EQ(std::system(("sox -n -r 16000 -c 1 -b 16 '" + whole.string() + "' trim 0 3").c_str()), 0);
    const std::string bytes = slurp(whole);
    ASSERT_EQ(bytes.size(), 96044u);
    vt::write_file(work_ / "cut.wav", bytes.substr(0, 144));
    const auto run = voxl({"cut.wav", "-o", "out", "-f", "srt"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(error_lines(run), std::vector<std::string>{"voxl: error: cut.wav could not be fully decoded: the file "
                                                          "ends at 144 of the 96044 bytes its header gives"});
    EXPECT_TRUE(fs::is_empty(work_ / "out"));
}

TEST_F(VoxlRealEngine, bad_inputs_give_one_clear_error_and_write_nothing) {
    vt::write_file(work_ / "renamed.wav", "just some text, not sound\n");
    vt::write_file(work_ / "a_file", "x");
    fs::create_directories(work_ / "empty_folder");
    vt::write_file(work_ / "empty_folder" / "readme.txt", "no media here");
    speak("hello there", work_ / "ok.wav");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string error;  // the one error line starts with it
    };
    const Case cases[] = {
        {"missing file", {"ok.wav", "gone.wav"}, 1, "voxl: error: no such file: gone.wav"},
        {"folder without media", {"empty_folder"}, 1, "voxl: error: nothing to transcribe"},
        {"text file named .wav", {"renamed.wav"}, 1, "voxl: error: renamed.wav: "},
        {"output folder that cannot be made", {"ok.wav", "-o", "a_file/out"}, 1,
         "voxl: error: cannot create a_file/out: Not a directory"},
        {"unknown format", {"ok.wav", "-f", "SRT"}, 2, "voxl: error: unsupported --format 'SRT'"},
        {"bad max duration", {"ok.wav", "--max-duration", "60s"}, 2,
         "voxl: error: --max-duration wants a positive number of seconds, got '60s'"},
        {"no input", {"-o", "out"}, 2, "voxl: error: transcribe needs at least one audio/video file or a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = voxl(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        const auto errors = error_lines(run);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_EQ(run.out, "");
    }
    // An image holds no speech: the error points to the command that reads its text.
    vt::write_file(work_ / "scan.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a whole picture");
    const auto image = voxl({"scan.png"});
    EXPECT_EQ(image.code, 1) << image.err;
    EXPECT_NE(image.err.find("voxl: error: scan.png: "), std::string::npos) << image.err;
    EXPECT_NE(image.err.find("\n  scan.png is an image or PDF, not audio or video: for its text run 'voxl ocr scan.png'\n"),
              std::string::npos)
        << image.err;
    const auto warned = voxl({"empty_folder"});
    EXPECT_NE(warned.err.find("voxl: warning: no audio/video files found in empty_folder"), std::string::npos);
    // Nothing was written for any of them.
    EXPECT_FALSE(fs::exists(work_ / "ok.txt"));
    EXPECT_FALSE(fs::exists(work_ / "renamed.txt"));
    EXPECT_FALSE(fs::exists(work_ / "out"));
}

namespace {

// A copy of the program with no engine beside it, and a fake engine in an engine folder
// of its own; the real model downloader fills a models root of the test's own.
class VoxlFakeEngine : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin = home_.home() / "bin";
        fs::create_directories(bin);
        program_ = bin / "voxl";
        fs::copy_file(built_voxl(), program_);
        engine_ = home_.home() / "engine";
        vt::make_fake_engine_folder(engine_);
        fs::copy_file(vt::built_engine_folder() / "model_downloader.py", engine_ / "model_downloader.py");
        home_.env().set("VOXLOOM_ENGINE_DIR", engine_.string());
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        work_ = home_.home() / "work";
        vt::write_file(work_ / "one.wav", "the fake engine does not read it");
        vt::write_file(work_ / "two.wav", "the fake engine does not read it");
    }
    void scenario(const std::string& name, const std::string& timings = "") {
        home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", name);
        if (timings.empty()) home_.env().unset("VOXL_TEST_TIMINGS");
        else home_.env().set("VOXL_TEST_TIMINGS", timings);
    }
    VoxlRun voxl(std::vector<std::string> args) {
        args.insert(args.begin(), {"transcribe", "-y"});
        return vt::run_program(program_, args, work_);
    }
    // Processes running a script of the fake engine folder.
    std::vector<pid_t> engine_processes() const {
        std::vector<pid_t> pids;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::string cmdline = vt::read_file(entry.path() / "cmdline");
            std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
            if (cmdline.find((engine_ / "engine_server.py").string()) != std::string::npos)
                pids.push_back(static_cast<pid_t>(std::stol(name)));
        }
        return pids;
    }
    vt::FakeHome home_;
    fs::path program_, engine_, work_;
};

}  // namespace

TEST_F(VoxlFakeEngine, fake_engine_road_works_with_the_copied_program) {
    scenario("ok");
    home_.env().set("VOXLOOM_FAKE_ENGINE_LOG", (home_.home() / "requests.jsonl").string());
    const auto run = voxl({"one.wav"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "hello world\n");
    // Streamed text ends its line before the next percentage, which would overwrite it.
    EXPECT_NE(run.err.find("hello\n\r  progress 50%    world\n\r  progress 100%   \n"), std::string::npos) << run.err;
    // Every request carried one token of 64 hexadecimal digits; the transcription named the
    // input's open file (voxl's own entry for it in /proc, not its path) with the default
    // language and model.
    std::ifstream log(home_.home() / "requests.jsonl");
    std::set<std::string> tokens;
    bool transcribed = false;
    for (std::string line; std::getline(log, line);) {
        const Json request = Json::parse(line);
        tokens.insert(request.at("auth_token").get<std::string>());
        if (request.at("command") == "transcribe") {
            transcribed = true;
            EXPECT_TRUE(std::regex_match(request.at("file_path").get<std::string>(), std::regex("/proc/[0-9]+/fd/[0-9]+")))
                << request.at("file_path");
            EXPECT_EQ(request.at("language"), "zh");
            EXPECT_EQ(request.at("model"), "x_asr_zh_en");
        }
    }
    EXPECT_TRUE(transcribed);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens.begin()->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(tokens.begin()->size(), 64u);
    EXPECT_EQ(engine_processes(), std::vector<pid_t>{}) << "the engine outlived voxl";
}

TEST_F(VoxlFakeEngine, engine_that_never_listens_fails_after_the_ready_wait) {
    scenario("never_bind", "ready_timeout_ms=2500,start_attempts=2");
    const auto run = voxl({"one.wav"});
    EXPECT_EQ(run.code, 1);
    const auto errors = error_lines(run);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_EQ(errors[0].rfind("voxl: error: speech engine did not become ready within 2.5s (127.0.0.1:", 0), 0u)
        << run.err;
    // The tail of the engine's stderr follows (what it holds depends on how far the
    // engine got; the early-exit test checks its content).
    const bool tail_shown = run.err.find(")\n  last ") != std::string::npos ||
                            run.err.find(")\n  (the engine produced no stderr output)") != std::string::npos;
    EXPECT_TRUE(tail_shown) << run.err;
    EXPECT_EQ(engine_processes(), std::vector<pid_t>{});
}

TEST_F(VoxlFakeEngine, engine_that_exits_at_once_shows_its_last_lines) {
    scenario("exit_early");
    home_.env().set("VOXLOOM_FAKE_ENGINE_STDERR_LINES", "30");
    const auto run = voxl({"one.wav"});
    EXPECT_EQ(run.code, 1);
    std::string expected_tail = "\n  last 12 line(s) from the engine:";
    for (int n = 19; n <= 30; ++n) expected_tail += "\n    fake engine line " + std::to_string(n);
    EXPECT_NE(run.err.find("voxl: error: speech engine exited early with exit code: 1 (never listened on 127.0.0.1:"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find(expected_tail + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("fake engine line 18\n"), std::string::npos);

    home_.env().set("VOXLOOM_FAKE_ENGINE_STDERR_LINES", "0");
    const auto silent = voxl({"one.wav"});
    EXPECT_EQ(silent.code, 1);
    EXPECT_NE(silent.err.find(")\n  (the engine produced no stderr output)\n"), std::string::npos) << silent.err;
}

TEST_F(VoxlFakeEngine, crash_mid_task_shows_the_engine_log_and_later_inputs_get_a_new_engine) {
    scenario("crash");
    const auto run = voxl({"one.wav", "two.wav"});
    EXPECT_EQ(run.code, 1);
    const std::string crashed = "voxl: error: one.wav: speech engine closed the connection unexpectedly";
    const auto error_at = run.err.find(crashed);
    const auto log_at = run.err.find("--- engine log (last lines) ---\n");
    ASSERT_NE(error_at, std::string::npos) << run.err;
    ASSERT_NE(log_at, std::string::npos) << run.err;
    EXPECT_LT(log_at, error_at);
    EXPECT_NE(run.err.find("  fake engine: crashing during a poll\n"), std::string::npos) << run.err;
    // The second input reached a fresh engine (which, being the same fake, crashes too)
    // rather than a dead port.
    EXPECT_NE(run.err.find("voxl: the speech engine has stopped; starting it again"), std::string::npos);
    EXPECT_NE(run.err.find("voxl: error: two.wav: speech engine closed the connection unexpectedly"),
              std::string::npos) << run.err;
    EXPECT_EQ(engine_processes(), std::vector<pid_t>{});
}

TEST_F(VoxlFakeEngine, stalled_task_fails_after_the_stall_limit_and_the_next_input_still_runs) {
    scenario("stall", "stall_limit_ms=2000,poll_interval_ms=100");
    const auto run = voxl({"one.wav", "two.wav"});
    EXPECT_EQ(run.code, 1);
    const auto errors = error_lines(run);
    EXPECT_EQ(errors, (std::vector<std::string>{"voxl: error: one.wav: engine stopped making progress for 2 seconds",
                                                "voxl: error: two.wav: engine stopped making progress for 2 seconds"}))
        << run.err;
    EXPECT_NE(run.err.find("[2/2] two.wav"), std::string::npos);
    EXPECT_NE(run.err.find("--- engine log (last lines) ---"), std::string::npos) << run.err;
}

TEST_F(VoxlFakeEngine, interrupt_ends_the_engine_and_removes_clips) {
    // The token is in the engine's environment and not on its command line, which every
    // user of the machine can read.
    speak("a short clip to cut", work_ / "speech.wav");
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        scenario("stall", "poll_interval_ms=100");
        voxloom::ChildCommand command;
        command.program = program_.string();
        command.args = {"transcribe", "-y", "-q", "speech.wav", "--max-duration", "1"};
        command.working_dir = work_;
        voxloom::SpawnOptions options;
        options.stdout_mode = voxloom::OutputMode::Null;
        options.stderr_mode = voxloom::OutputMode::Null;
        auto started = voxloom::spawn_child(command, options);
        ASSERT_TRUE(started.ok()) << started.error();
        auto voxl = started.value();

        // Wait until the engine answers and the clip is cut: the run then polls its task.
        const auto clip_count = [&] {
            std::size_t clips = 0;
            std::error_code ec;
            for (const auto& entry : fs::recursive_directory_iterator(home_.tmp(), ec))
                clips += entry.path().extension() == ".wav" &&
                         entry.path().parent_path().filename().string().rfind("voxl_cut_", 0) == 0;
            return clips;
        };
        // A minute at most: under a loaded machine the model check and the cut can be slow.
        for (int i = 0; i < 1200 && clip_count() == 0; ++i) std::this_thread::sleep_for(50ms);
        ASSERT_EQ(clip_count(), 1u) << "no clip appeared";
        std::this_thread::sleep_for(300ms);
        const std::vector<pid_t> engines = engine_processes();
        ASSERT_EQ(engines.size(), 1u);
        std::string cmdline = vt::read_file("/proc/" + std::to_string(engines[0]) + "/cmdline");
        const std::string environ = vt::read_file("/proc/" + std::to_string(engines[0]) + "/environ");
        EXPECT_EQ(cmdline.find("--auth-token"), std::string::npos);
        EXPECT_NE(environ.find(std::string("VOXLOOM_CLI_CHILD=1") + '\0'), std::string::npos);
        const auto token_at = environ.find("VOXLOOM_AUTH_TOKEN=");
        ASSERT_NE(token_at, std::string::npos);
        const std::string token = environ.substr(token_at + 19, 64);
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        EXPECT_EQ(cmdline.find(token), std::string::npos);

        ASSERT_EQ(::kill(voxl->pid(), signal_number), 0);
        const auto status = voxl->wait();
        EXPECT_EQ(status.signal, std::optional<int>(signal_number)) << status.describe();
        std::vector<pid_t> left = engine_processes();
        for (int i = 0; i < 40 && !left.empty(); ++i) {
            std::this_thread::sleep_for(50ms);  // a killed engine disappears once reaped
            left = engine_processes();
        }
        EXPECT_EQ(left, std::vector<pid_t>{});
        EXPECT_EQ(clip_count(), 0u) << "the clip outlived the interrupted run";
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(home_.tmp(), ec))
            EXPECT_NE(entry.path().filename().string().rfind("voxl_cut_", 0), 0u) << entry.path();
    }
}

TEST_F(VoxlFakeEngine, failed_translation_still_writes_the_transcript) {
    scenario("ok");
    const auto run = voxl({"one.wav", "--translate-to", "en"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "hello world\n");
    const auto errors = error_lines(run);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_EQ(errors[0].rfind("voxl: error: translation failed: translation_server.py not found at ", 0), 0u)
        << errors[0];
}

TEST_F(VoxlFakeEngine, diarize_names_the_speaker_labels_parameter_files_it_lacks) {
    // This engine folder ships no model_data/, so the first parameter file cannot be
    // installed: the gate names it for what it is, and nothing is transcribed.
    scenario("ok");
    const auto run = voxl({"one.wav", "--diarize"});
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("voxl: installing speaker-labelling parameter file 'segmentation' (speech and pauses) ...\n"),
              std::string::npos)
        << run.err;
    // With the downloader's reason, which says what to do.
    const std::vector<std::string> errors = error_lines(run);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_TRUE(errors[0].starts_with("voxl: error: installation of speaker-labelling parameter file 'segmentation' "
                                      "(speech and pauses) did not complete: "))
        << run.err;
    EXPECT_NE(errors[0].find("the engine folder's model_data is missing; reinstall Voxloom"), std::string::npos)
        << run.err;
}

TEST_F(VoxlFakeEngine, help_prints_the_options_and_starts_nothing) {
    scenario("ok");
    home_.env().set("VOXLOOM_FAKE_ENGINE_LOG", (home_.home() / "requests.jsonl").string());
    const auto run = vt::run_program(program_, {"transcribe", "one.wav", "--help"}, work_);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.rfind("voxl transcribe — transcribe audio and video\n", 0), 0u) << run.out;
    for (const char* line : {"Write one file per input into <dir> (default: stdout for a single file)",
                             "Repeat to write several formats at once (e.g. -f srt -f json)",
                             // Recognition hears English only, whatever -l says.
                             "Only English speech is recognised",
                             "Do not cite them as authoritative without checking the source audio/video."})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(home_.home() / "requests.jsonl"));
}
