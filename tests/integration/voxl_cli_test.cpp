// The built `voxl` program from the outside: usage, version, exit codes and the errors of
// bad command lines; its standard output going nowhere; and subtitles of the writers read
// back by ffmpeg.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/process/unique_fd.h"
#include "common/transcript.h"
#include "common/version.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "voxl/cli/usage.h"
#include "voxl/output/subtitle_writers.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

const fs::path kVoxl = fs::path(VOXLOOM_BUILD_DIR) / "voxl";

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

std::string describe(const std::vector<std::string>& args) {
    std::string text = "voxl";
    for (const auto& a : args) text += " [" + a + "]";
    return text;
}

// Runs voxl with standard input from /dev/null (no console) and both outputs caught.
Outcome run_voxl(const std::vector<std::string>& args) {
    voxloom::ChildCommand command;
    command.program = kVoxl.string();
    command.args = args;
    Outcome outcome;
    voxloom::RunOptions options;
    options.on_stdout_line = [&](std::string_view line) { outcome.out += std::string(line) + "\n"; };
    options.on_stderr_line = [&](std::string_view line) { outcome.err += std::string(line) + "\n"; };
    const auto run = voxloom::run_process(command, options);
    EXPECT_TRUE(run.ok()) << run.error();
    if (run.ok()) outcome.code = run.value().status.exit_code.value_or(-1);
    return outcome;
}

// Runs voxl with its standard output on `fd` (standard error caught).
Outcome run_voxl_with_stdout(int fd, const std::vector<std::string>& args) {
    const voxloom::UniqueFd saved(::dup(STDOUT_FILENO));
    ::dup2(fd, STDOUT_FILENO);
    voxloom::ChildCommand command;
    command.program = kVoxl.string();
    command.args = args;
    auto child = voxloom::spawn_child(command, {.stdout_mode = voxloom::OutputMode::Inherit});
    ::dup2(saved.get(), STDOUT_FILENO);
    Outcome outcome;
    if (!child.ok()) {
        ADD_FAILURE() << child.error();
        return outcome;
    }
    const voxloom::UniqueFd err = child.value()->take_stderr();
    char buffer[4096];
    for (ssize_t n; (n = ::read(err.get(), buffer, sizeof buffer)) > 0;) outcome.err.append(buffer, n);
    const voxloom::ExitStatus status = child.value()->wait();
    outcome.code = status.exit_code.value_or(-1);
    EXPECT_FALSE(status.signal.has_value()) << status.describe();
    return outcome;
}

// Runs voxl with both its outputs on a terminal (a pseudo-terminal in raw mode, so that
// the bytes come through as written) and standard input from /dev/null: what it wrote to
// the terminal, in `out`.
Outcome run_voxl_on_terminal(const std::vector<std::string>& args) {
    Outcome outcome;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return outcome;
    }
    const voxloom::UniqueFd screen(master);
    voxloom::UniqueFd terminal(slave);
    termios mode{};
    EXPECT_EQ(::tcgetattr(slave, &mode), 0);
    ::cfmakeraw(&mode);
    EXPECT_EQ(::tcsetattr(slave, TCSANOW, &mode), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, master);
    ::posix_spawn_file_actions_addclose(&actions, slave);
    std::vector<std::string> words = {kVoxl.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kVoxl.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    terminal.reset();  // the screen ends (EIO) once voxl has closed its side
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn: " << std::strerror(spawned);
        return outcome;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(screen.get(), buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) outcome.out.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(voxl_program, usage_version_and_unknown_commands) {
    vt::FakeHome home;
    const std::string usage = voxl::usage_text();
    const std::string version = std::string("voxl ") + voxloom::kVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{}, 2, usage, ""},
        {{"-q", "--json"}, 2, usage, ""},
        {{"--json", "--help"}, 0, usage, ""},
        {{"help", "transcribe"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"-V", "translate", "x"}, 0, version, ""},
        {{"--version"}, 0, version, ""},
        {{"Transcribe"}, 2, "", "voxl: error: unknown command 'Transcribe'\nrun 'voxl --help' for usage\n"},
        {{"--yes=1", "doctor"}, 2, "", "voxl: error: unknown command '--yes=1'\nrun 'voxl --help' for usage\n"},
        {{"probe"}, 2, "", "voxl: error: probe needs at least one URL\nusage: voxl probe <url>... [options]\n"},
        {{"grab", "--limit", "many", "u"}, 2, "", "voxl: error: --limit wants a number, got 'many'\n"},
        {{"grab", "--max-duration", "0.5", "u"}, 2, "", "voxl: error: --max-duration must be at least 1 second\n"},
        {{"download", "--list"}, 2, "",
         "voxl: error: download needs at least one URL\nusage: voxl download <url>... [options]\n"},
        // Option errors of serve come before its engine starts.
        {{"serve", "--port", "65536"}, 2, "", "voxl: error: --port must be a number\n"},
        {{"serve", "--port", "+"}, 2, "", "voxl: error: --port must be a number\n"},
        {{"serve", "--port"}, 2, "", "voxl: error: option --port requires a value\n"},
        {{"live", "-m"}, 2, "", "voxl: error: option -m requires a value\n"},
        // "-h" is a command word before the command only; after it, "--help" is the help.
        {{"translate", "notes.txt", "-h"}, 2, "", "voxl: error: unknown option '-h'\n"},
        {{"live", "-h"}, 2, "", "voxl: error: unknown option '-h'\n"},
        {{"-h", "translate", "-z"}, 0, usage, ""},
        {{"live", "--help"}, 0,
         "usage: voxl live [--model x_asr_zh_en_160ms]\n\nStreams from the default microphone and prints live partial "
         "text.\nPress Ctrl+C to stop; the final text is written to stdout.\n",
         ""},
        // A flag no command knows changes nothing but is named on standard error.
        {{"translate", "-", "--too", "de"}, 1, "",
         "voxl: warning: unknown option --too ignored (see --help)\nvoxl: error: input is empty\n"},
        {{"serve", "--help", "--port", "x"}, 0,
         "usage: voxl serve [--port 8790] [--model x_asr_zh_en] [--api-key <key>]\n\n"
         "Starts a local HTTP API on 127.0.0.1 ONLY (never binds other interfaces).\n"
         "Compatible with the OpenAI transcription shape:\n\n"
         "  POST /v1/audio/transcriptions   multipart: file, model, response_format\n"
         "                                  (json / text / srt / vtt / verbose_json)\n"
         "  GET  /health                    liveness + model readiness (no auth)\n"
         "  GET  /v1/models                 available models (no auth on loopback)\n\n"
         "Loopback callers need no key unless --api-key (or VOXL_API_KEY) is set.\n"
         "Other users of this machine can read a key given as --api-key in the process list:\n"
         "prefer the environment variable VOXL_API_KEY.\n"
         "Requests from web pages (an Origin header, or a Host that is not loopback) are refused.\n",
         ""},
        {{"live", "--help", "--language", "en", "word"}, 0,
         "usage: voxl live [--model x_asr_zh_en_160ms]\n\nStreams from the default microphone and prints live partial "
         "text.\nPress Ctrl+C to stop; the final text is written to stdout.\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome outcome = run_voxl(c.args);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST(voxl_program, bad_command_lines_are_usage_errors_that_touch_nothing) {
    vt::FakeHome home;
    vt::TempDir dir;
    const fs::path audio = dir / "talk.wav";
    vt::write_file(audio, "not really audio");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"transcribe", audio.string(), "-f", "srt,SRT"},
         "voxl: error: unsupported --format 'SRT'\n  supported: text, json, verbose_json, srt, vtt, markdown\n"},
        // -q is the global flag wherever it stands, so -o is left without its value.
        {{"transcribe", audio.string(), "-o", "-q"}, "voxl: error: option -o requires a value\n"},
        {{"transcribe", audio.string(), "--language"}, "voxl: error: option --language requires a value\n"},
        // A misspelt flag is named; the missing value still ends the run.
        {{"transcribe", audio.string(), "--diarise", "-l"},
         "voxl: error: option -l requires a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome outcome = run_voxl(c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
    // Nothing was written beside the input.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Every file below `root`: its kind, size and content, to tell whether a run changed anything.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) tree[name] = "dir";
        else tree[name] = "file:" + vt::read_file(entry.path());
    }
    return tree;
}

TEST(voxl_program, a_word_a_command_does_not_understand_never_lets_it_act) {
    // Every command, with a configured models root that set-path would move, rm would
    // empty and reset-path would forget, and inputs every command could work on. "-h" and
    // an unknown letter after the command word are usage errors, "--help" is the help, and
    // none of them changes a file; doctor ignores the words after it and only reads.
    vt::FakeHome home;
    const fs::path config = home.home() / "config";
    const fs::path models = home.home() / "models";
    const fs::path elsewhere = home.home() / "elsewhere";
    const fs::path in = home.home() / "in";
    const fs::path out = home.home() / "out";
    home.env().set("VOXLOOM_CONFIG_DIR", config.string());
    vt::write_file(config / "config.json", "{\"models_root\":\"" + models.string() + "\"}");
    vt::write_file(models / "asr/x_asr_zh_en/model.bin", "model");
    vt::write_file(models / "vad/vad.json", "{}");
    vt::write_file(in / "talk.wav", "not really audio");
    vt::write_file(in / "notes.txt", "some notes");
    vt::write_file(in / "page.png", "not really an image");
    fs::create_directories(elsewhere);
    fs::create_directories(out);
    const std::string link = "http://127.0.0.1:9/watch";

    const std::vector<std::vector<std::string>> commands = {
        {"transcribe", (in / "talk.wav").string(), "-o", out.string(), "-y"},
        {"download", "-o", out.string(), link},
        {"probe", link},
        {"grab", "-o", out.string(), link},
        {"ocr", "-o", out.string(), (in / "page.png").string()},
        {"translate", (in / "notes.txt").string(), "--to", "en", "-o", (out / "notes.en.txt").string()},
        {"restore", (in / "notes.txt").string(), "-o", (out / "notes.fixed.txt").string()},
        {"live", "-y"},
        {"serve", "--port", "0"},
        {"models", "list"},
        {"models", "verify", "vad"},
        {"models", "pull", "vad", "-y"},
        {"models", "install", "vad"},
        {"models", "rm", "vad", "-y"},
        {"models", "remove", "x_asr_zh_en"},
        {"models", "budget"},
        {"models", "path"},
        {"models", "set-path", elsewhere.string()},
        {"models", "reset-path"},
    };
    const auto before = tree_of(home.home());
    for (const auto& command : commands) {
        for (const std::string letter : {"-h", "-z"}) {
            // The odd word at the end, and before the command's own words.
            std::vector<std::string> last = command;
            last.push_back(letter);
            std::vector<std::string> inside = command;
            inside.insert(inside.begin() + (command.front() == "models" ? 2 : 1), letter);
            for (const auto& args : {last, inside}) {
                SCOPED_TRACE(describe(args));
                const Outcome run = run_voxl(args);
                EXPECT_EQ(run.code, 2);
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.err, "voxl: error: unknown option '" + letter + "'\n");
                EXPECT_EQ(tree_of(home.home()), before);
            }
        }
        std::vector<std::string> help = command;
        help.push_back("--help");
        SCOPED_TRACE(describe(help));
        const Outcome run = run_voxl(help);
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(tree_of(home.home()), before);
    }

    // The models sub-commands move, delete and download: a flag they do not know (a
    // misspelt --no-move) stops them as well.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"models", "set-path", elsewhere.string(), "--no-mvoe"},
          std::vector<std::string>{"models", "rm", "vad", "--force"},
          std::vector<std::string>{"models", "reset-path", "--all"}}) {
        SCOPED_TRACE(describe(args));
        const Outcome run = run_voxl(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("voxl: error: unknown option '--")) << run.err;
        EXPECT_EQ(tree_of(home.home()), before);
    }

    // doctor runs whatever follows it, and only reads.
    for (const std::string word : {"-h", "--help", "-z", "extra"}) {
        SCOPED_TRACE(word);
        const Outcome run = run_voxl({"doctor", word});
        EXPECT_TRUE(run.out.starts_with("Voxloom doctor\n")) << run.out;
        EXPECT_NE(run.out.find("\n  installed models:\n"), std::string::npos) << run.out;
        EXPECT_EQ(tree_of(home.home()), before);
    }
}

TEST(voxl_program, a_missing_ffmpeg_is_named_alike_by_every_command) {
    // No ffmpeg anywhere voxl looks: not in the models root, not on PATH. The Debian
    // package is the remedy; `models pull ffmpeg` only reports the system's ffmpeg.
    vt::FakeHome home;
    home.env().set("VOXLOOM_MODELS_ROOT", (home.home() / "models").string());
    fs::create_directories(home.home() / "no-tools");
    home.env().set("PATH", (home.home() / "no-tools").string());
    const std::string link = "http://127.0.0.1:9/watch";
    const fs::path out = home.home() / "out";
    struct Case {
        std::vector<std::string> args;
        std::string option;
    };
    const Case cases[] = {
        {{"grab", "--max-duration", "60", "-o", out.string(), link}, "--max-duration"},
        {{"download", "--audio-format", "mp3", "-o", out.string(), link}, "--audio-format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome run = run_voxl(c.args);
        EXPECT_EQ(run.code, 4);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "voxl: error: " + c.option + " needs ffmpeg, and none was found\n"
                           "  install the ffmpeg package (sudo apt install ffmpeg), or drop " + c.option + "\n");
    }
}

TEST(voxl_program, missing_model_without_a_console_is_refused) {
    // The real model downloader of the build's engine folder on an empty models root, and
    // standard input that is no console: exit 4, nothing asked, nothing fetched.
    vt::FakeHome home;
    const fs::path models = home.home() / "models";
    home.env().set("VOXLOOM_MODELS_ROOT", models.string());
    const fs::path audio = home.home() / "talk.wav";
    vt::write_file(audio, "x");

    const Outcome outcome = run_voxl({"transcribe", audio.string()});
    EXPECT_EQ(outcome.code, 4);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("voxl: error: transcription model 'x_asr_zh_en' is not installed ("), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("  not running interactively — pass -y to install, or --offline to fail closed,\n"
                               "  or run '" + vt::command_word(kVoxl) + " models pull x_asr_zh_en' first\n"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("[y/N]"), std::string::npos);
    EXPECT_FALSE(fs::exists(models / "asr"));

    const Outcome offline = run_voxl({"transcribe", "--offline", audio.string(), "-y"});
    EXPECT_EQ(offline.code, 4);
    EXPECT_NE(offline.err.find("file(s) missing) and --offline was given\n"), std::string::npos) << offline.err;
}

TEST(voxl_program, standard_output_that_goes_nowhere) {
    vt::FakeHome home;
    // The reader has gone (`voxl --help | head -0`): a quiet failure, not a signal death.
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    voxloom::UniqueFd write_end(pipe_fds[1]);
    ::close(pipe_fds[0]);
    const Outcome broken = run_voxl_with_stdout(write_end.get(), {"--help"});
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.err, "");

    // A full disk is a failure the user is told about.
    const voxloom::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    const Outcome no_space = run_voxl_with_stdout(full.get(), {"--version"});
    EXPECT_EQ(no_space.code, 1);
    EXPECT_EQ(no_space.err, "voxl: error: cannot write to standard output: No space left on device (os error 28)\n");
}

TEST(voxl_program, names_from_outside_reach_a_terminal_as_text_and_json_stays_exact) {
    // A models folder whose name sets the terminal's title (ESC ] ... BEL), goes back to
    // the start of the line (CR) and clears the screen (the C1 control CSI).
    vt::FakeHome home;
    const std::string name = std::string("models \x1b]0;owned\x07\r") + "\xc2\x9b" + "2J";
    const fs::path root = home.home() / name;
    home.env().set("VOXLOOM_MODELS_ROOT", root.string());
    const std::string shown = "models \\x1b]0;owned\\x07\\r\\u009b2J";
    const auto steers_nothing = [](const std::string& text) {
        for (const char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') return false;
        return text.find("\xc2\x9b") == std::string::npos;
    };

    // What is meant for a reader: the name as escapes, on standard output and standard error.
    const Outcome listed = run_voxl_on_terminal({"models", "path"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_NE(listed.out.find("  path      : " + (home.home() / shown).string() + "\n"), std::string::npos) << listed.out;
    EXPECT_TRUE(steers_nothing(listed.out)) << listed.out;
    const std::string missing = (home.home() / (name + ".wav")).string();
    const Outcome refused = run_voxl_on_terminal({"transcribe", "--offline", missing});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.out.find(shown + ".wav"), std::string::npos) << refused.out;
    EXPECT_TRUE(steers_nothing(refused.out)) << refused.out;

    // Elsewhere, and in a machine format anywhere, the bytes are the name's own.
    const Outcome piped = run_voxl({"models", "path"});
    EXPECT_NE(piped.out.find("  path      : " + root.string() + "\n"), std::string::npos) << piped.out;
    const Outcome json_on_terminal = run_voxl_on_terminal({"--json", "models", "path"});
    const Outcome json_piped = run_voxl({"--json", "models", "path"});
    EXPECT_EQ(json_on_terminal.out, json_piped.out + json_piped.err);
    EXPECT_NE(json_piped.out.find("\xc2\x9b"), std::string::npos) << json_piped.out;
}

// ffmpeg's own subtitle readers take the files as players do. Reading a file and writing
// it out again in the same format shows every cue it found, with its times and text (its
// WebVTT reader ends a cue at a blank line and then loses the cues after it).
TEST(subtitle_files, ffmpeg_reads_every_cue_back) {
    vt::TempDir dir;
    std::vector<voxloom::TranscriptSegment> segments = {
        {{{"start", 1.0}, {"end", 2.0}, {"text", "one\n\ntwo"}}},  // a blank line inside the text
        {{{"start", 3725.5}, {"text", "你好 three"}}},                  // past an hour, no end
        {{{"start", 360000.25}, {"end", 360001}, {"text", "  four  "}}},  // past 99 hours
    };
    struct Case {
        const char* file;
        std::string content;
        const char* ffmpeg_format;
        std::vector<std::string> expected_lines;
    };
    const Case cases[] = {
        {"out.srt", voxl::write_srt(segments, ""), "srt",
         {"1", "00:00:01,000 --> 00:00:02,000", "one", "two", "2", "01:02:05,500 --> 01:02:07,500", "你好 three", "3",
          "100:00:00,250 --> 100:00:01,000", "four"}},
        {"out.vtt", voxl::write_vtt(segments, ""), "webvtt",
         {"WEBVTT", "00:01.000 --> 00:02.000", "one", "two", "01:02:05.500 --> 01:02:07.500", "你好 three",
          "100:00:00.250 --> 100:00:01.000", "four"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = dir / c.file;
        vt::write_file(file, c.content);
        const auto back = voxloom::run_child(
            "ffmpeg", {"-nostdin", "-v", "error", "-i", file.string(), "-f", c.ffmpeg_format, "-"}, false);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_TRUE(back.value().success) << back.value().stderr_text;
        EXPECT_EQ(back.value().stderr_text, "");
        EXPECT_EQ(back.value().stdout_lines, c.expected_lines);
    }
}

}  // namespace
