// The built `voxl` program from the outside: usage, version, exit codes and the errors of
// bad command lines; its standard output going nowhere; and subtitles of the writers read
// back by ffmpeg.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/process/unique_fd.h"
#include "common/transcript.h"
#include "common/version.h"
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
        // "-h" after a command word is that command's help, as "--help" is.
        {{"live", "-h"}, 0,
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
    EXPECT_NE(outcome.err.find("  not running interactively — pass -y to download, or --offline to fail closed,\n"
                               "  or run 'voxl models pull x_asr_zh_en' first\n"),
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
