// The headless harness `voxloom-cmd` as reviewers and later tests drive it: the real
// program, the real command table, a fake home.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "common/config.h"
#include "common/json.h"
#include "common/process/process.h"
#include "support/test_env.h"

using namespace voxloom;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// The result of one harness run. `lines` is filled only by run_harness; run_raw and run_text leave
// it empty.
struct HarnessRun {
    std::string output;       // standard output
    std::vector<Json> lines;  // standard output read as one JSON value per line
    std::string stderr_text;
    int exit_code = -1;
};

// Reads until end of file and retries when a signal interrupts the read. Any other read error ends
// the loop, keeping what has arrived so far.
std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Every piece that ends in '\n' must parse as one JSON value. A trailing piece without a line
// break is never parsed and fails the check on `start`. Empty output yields no lines and passes.
std::vector<Json> json_lines(const std::string& output) {
    std::vector<Json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        auto value = json::parse(std::string_view(output).substr(start, end - start));
        EXPECT_TRUE(value.has_value()) << "not a JSON line: " << output.substr(start, end - start);
        if (value) lines.push_back(*value);
    }
    EXPECT_EQ(start, output.size()) << "output does not end with a line break";
    return lines;
}

// Runs the harness with `args`, feeding it `text` on standard input.
HarnessRun run_text(const std::vector<std::string>& args, const std::string& text) {
    // Runs the built voxloom-cmd with a piped standard input. Its three streams are taken as file
    // descriptors owned by this function.
    ChildCommand command;
    command.program = (fs::path(VOXLOOM_BUILD_DIR) / "voxloom-cmd").string();
    command.args = args;
    SpawnOptions options;
    options.stdin_mode = InputMode::Pipe;
    auto started = spawn_child(command, options);
    if (!started) throw std::runtime_error(started.error());
    auto child = started.value();
    UniqueFd in = child->take_stdin(), out = child->take_stdout(), err = child->take_stderr();

    HarnessRun run;
    // Standard error is drained on its own thread while this thread writes standard input and then
    // reads standard output, so a full error pipe cannot stop the child.
    std::thread error_reader([&] { run.stderr_text = read_to_end(err.get()); });
    // write may accept only part of the buffer, so the loop goes on from `done`. EINTR retries,
    // and any other failure or a zero return stops writing.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(in.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Closing standard input gives the harness end of file, which it needs to finish its input
    // lines. Only then is standard output read to its end.
    in.reset();
    run.output = read_to_end(out.get());
    error_reader.join();
    // -1 when wait reports no exit code.
    run.exit_code = child->wait().exit_code.value_or(-1);
    return run;
}

// Runs the harness with `args`, feeding it `input` lines on standard input.
HarnessRun run_raw(const std::vector<std::string>& args, const std::vector<Json>& input = {}) {
    std::string text;
    // One dumped value per line, each ended by '\n', as the harness reads its input.
    for (const Json& line : input) text += line.dump() + "\n";
    return run_text(args, text);
}

// As run_raw, with standard output read as JSON lines.
HarnessRun run_harness(const std::vector<std::string>& args, const std::vector<Json>& input = {}) {
    HarnessRun run = run_raw(args, input);
    run.lines = json_lines(run.output);
    return run;
}

class VoxloomCmdTest : public ::testing::Test {
protected:
    // A fresh fake home per test, so no config file exists until a test causes one to be written.
    vt::FakeHome home;
};

}  // namespace

TEST_F(VoxloomCmdTest, save_path_round_trips_through_config_json) {
    const fs::path folder = home.home() / "exports";
    fs::create_directories(folder);
    // Before any set, get_save_path answers "", and set_save_path answers null. A reply carries
    // "id" only when its input line had one, as in the third line.
    const HarnessRun first = run_harness({}, {
        {{"cmd", "get_save_path"}},
        {{"cmd", "set_save_path"}, {"args", {{"path", folder.string()}}}},
        {{"cmd", "get_save_path"}, {"id", 3}},
    });
    EXPECT_EQ(first.exit_code, 0);
    const std::vector<Json> expected = {{{"ok", ""}}, {{"ok", nullptr}}, {{"ok", folder.string()}, {"id", 3}}};
    EXPECT_EQ(first.lines, expected);
    // Log lines go to standard error only.
    EXPECT_NE(first.stderr_text.find("[Voxloom] save_path persisted to config: '" + folder.string() + "'"),
              std::string::npos)
        << first.stderr_text;

    // The file itself holds the path, and a second process reads it back. This shows the value was
    // stored, not just held by the first process.
    const auto stored = json::parse(vt::read_file(config::config_file_path()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(json::string_member(*stored, "save_path"), folder.string());

    const HarnessRun next = run_harness({"get_save_path"});
    EXPECT_EQ(next.exit_code, 0);
    const std::vector<Json> restored = {{{"ok", folder.string()}}};
    EXPECT_EQ(next.lines, restored);
}

TEST_F(VoxloomCmdTest, a_killed_write_leaves_nothing_after_the_next_start) {
    // Forks a child that exits at once and reaps it, to get a process id of no running process for
    // the temp-file name below.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path config = config::config_file_path();
    // The name a writer with that process id would leave behind: the config path plus
    // ".tmp-<pid>-0", holding half-written JSON.
    const fs::path left = config.string() + ".tmp-" + std::to_string(ended) + "-0";
    vt::write_file(left, "{\"save_path\": \"/half");
    const HarnessRun run = run_harness({"get_save_path"});
    EXPECT_EQ(run.exit_code, 0);
    // Even a call that only reads removes the leftover when the harness starts.
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(VoxloomCmdTest, one_call_from_the_command_line) {
    const fs::path file = home.home() / "a.wav";
    vt::write_file(file, "RIFF");
    struct Case {
        std::vector<std::string> args;
        Json line;  // null: nothing on standard output
        int exit_code;
    };
    // The second command-line word is the JSON arguments. A missing key or a bad value exits with
    // 1, and an "err" line names the command. 1e3 parses as the number 1000.0, not an integer.
    // Command names are case-sensitive. Arguments that are not JSON exit with 2 and print nothing.
    const Case cases[] = {
        {{"file_exists", Json{{"path", file.string()}}.dump()}, {{"ok", true}}, 0},
        {{"file_exists", R"({"path": ""})"}, {{"ok", false}}, 0},
        {{"file_exists"}, {{"err", "command `file_exists` is missing the required key `path`"}}, 1},
        {{"poll_transcribe_chunks", R"({"task_id": 1e3})"},
         {{"err", "invalid args `task_id` for command `poll_transcribe_chunks`: expected an integer in the signed "
                  "64-bit range, found number `1000.0`"}},
         1},
        {{"File_exists", R"({"path": ""})"}, {{"err", "command `File_exists` not found"}}, 1},
        {{"file_exists", "{not json"}, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const HarnessRun run = run_harness(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.stderr_text;
        EXPECT_EQ(run.lines, c.line.is_null() ? std::vector<Json>{} : std::vector<Json>{c.line});
    }
}

TEST_F(VoxloomCmdTest, a_nul_byte_cuts_no_path_short) {
    const fs::path rc = home.home() / ".bashrc";
    vt::write_file(rc, "kept");
    // Five bytes "\0.txt" follow the real .bashrc path. A path cut at the NUL would name .bashrc
    // itself, so both commands must refuse it.
    const std::string cut = rc.string() + std::string("\0.txt", 5);
    const HarnessRun run = run_harness({}, {
        {{"cmd", "write_text_file"}, {"args", {{"path", cut}, {"content", "overwritten"}}}},
        {{"cmd", "set_save_path"}, {"args", {{"path", cut}}}},
    });
    EXPECT_EQ(run.exit_code, 0);
    const std::vector<Json> expected = {
        {{"err", "invalid args `path` for command `write_text_file`: expected a path, found a string with a NUL byte"}},
        {{"err", "invalid args `path` for command `set_save_path`: expected a path, found a string with a NUL byte"}},
    };
    EXPECT_EQ(run.lines, expected);
    // The file is untouched, standard error carries no NUL, and no config was written by
    // set_save_path.
    EXPECT_EQ(vt::read_file(rc), "kept");
    EXPECT_EQ(run.stderr_text.find('\0'), std::string::npos);
    EXPECT_FALSE(fs::exists(config::config_file_path()));
}

TEST_F(VoxloomCmdTest, deep_nesting_is_refused_not_written) {
    // 70000 levels each way, far past the 128-level limit.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // As input lines: an id and a command's arguments that nest too deep.
    const std::string id_line = R"({"cmd":"get_save_path","id":)" + deep + "}";
    const std::string args_line = R"({"cmd":"save_draft","args":{"task_id":"1","content":"c","segments":)" + deep + "}}";
    // The third line still gets its answer with id 3, and the exit code is 0. Too deep a line is
    // answered with an error, and the harness reads on.
    const HarnessRun run = run_text({}, id_line + "\n" + args_line + "\n" + R"({"cmd":"get_save_path","id":3})" + "\n");
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    const std::vector<Json> lines = json_lines(run.output);
    const std::vector<Json> expected = {
        {{"err", "input line 1: the JSON value nests deeper than 128 levels"}},
        {{"err", "input line 2: the JSON value nests deeper than 128 levels"}},
        {{"ok", ""}, {"id", 3}},
    };
    EXPECT_EQ(lines, expected);

    // One argument of the command line holds at most 128 KiB.
    const std::string shallower = std::string(60000, '[') + std::string(60000, ']');
    const HarnessRun one_shot = run_raw({"save_draft", R"({"task_id":"1","content":"c","segments":)" + shallower + "}"});
    // In one-shot mode, bad arguments exit with 2, print nothing to standard output and put a
    // single message on standard error.
    EXPECT_EQ(one_shot.exit_code, 2);
    EXPECT_EQ(one_shot.output, "");
    EXPECT_EQ(one_shot.stderr_text, "voxloom-cmd: the arguments are not valid JSON: the JSON value nests deeper than 128 levels\n");
}

TEST_F(VoxloomCmdTest, dialogs_answer_from_the_script) {
    const fs::path script = home.home() / "dialogs.json";
    // The script file answers the first dialog. Later answers are queued by "dialog_answers" input
    // lines.
    vt::write_file(script, R"(["/picked/folder"])");
    home.env().set("VOXLOOM_CMD_DIALOGS", script.string());
    const HarnessRun run = run_harness({}, {
        {{"cmd", "select_folder"}},
        {{"dialog_answers", Json::array({Json::array({"/a.wav", "/b.png"})})}},
        {{"cmd", "open_files_dialog"}, {"args", {{"all_files", nullptr}}}},
        {{"cmd", "select_folder"}},
        {{"dialog_answers", Json::array({5})}},
    });
    EXPECT_EQ(run.exit_code, 0);
    const Json three_filters = Json::parse(R"([
        {"name": "Media Files", "extensions": ["mp3", "wav", "m4a", "ogg", "flac", "aac", "wma", "mp4", "avi",
                                               "mkv", "mov", "wmv", "flv", "webm"]},
        {"name": "Images", "extensions": ["png", "jpg", "jpeg", "bmp", "webp", "tif", "tiff", "gif"]},
        {"name": "PDF", "extensions": ["pdf"]}])");
    const std::vector<Json> expected = {
        {{"dialog", "pick_folder"}, {"filters", Json::array()}, {"answer", "/picked/folder"}},
        {{"ok", "/picked/folder"}},
        {{"dialog", "pick_files"}, {"filters", three_filters}, {"answer", {"/a.wav", "/b.png"}}},
        {{"ok", {"/a.wav", "/b.png"}}},
        {{"dialog", "pick_folder"}, {"filters", Json::array()}, {"answer", nullptr}},
        {{"ok", nullptr}},
        {{"err", "input line 5: dialog answer 0 must be a path, a list of paths or null"}},
    };
    EXPECT_EQ(run.lines, expected);
}

TEST_F(VoxloomCmdTest, async_calls_and_bad_lines) {
    const HarnessRun run = run_harness({}, {
        {{"cmd", "get_network_settings"}, {"async", true}, {"id", "net"}},
        {{"cmd", "file_exists"}, {"args", {{"path", ""}}}, {"id", 2}},
        {{"args", {}}},
        {{"cmd", "list_drafts"}, {"body_hex", "zz"}},
        {{"cmd", "set_network_settings"}, {"args", {{"mode", "direct"}, {"url", ""}}}, {"async", true}},
    });
    EXPECT_EQ(run.exit_code, 0);
    // Async replies may arrive in any order, so has() checks for membership instead of comparing
    // the lines in order. Five inputs give five lines.
    ASSERT_EQ(run.lines.size(), 5u) << ::testing::PrintToString(run.lines);
    auto has = [&](const Json& line) { return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end(); };
    // On a fresh home, get_network_settings reports system mode.
    EXPECT_TRUE(has({{"id", "net"}, {"ok", {{"ok", true}, {"mode", "system"}, {"url", ""}, {"browser_cookies", true}}}}));
    EXPECT_TRUE(has({{"id", 2}, {"ok", false}}));
    EXPECT_TRUE(has({{"err", "input line 3: an input line needs \"cmd\" (a string) or \"dialog_answers\""}}));
    EXPECT_TRUE(has({{"err", "input line 4: \"body_hex\" must be an even number of hexadecimal digits"}}));
    // The last call was awaited before the harness ended.
    EXPECT_TRUE(has({{"ok", {{"ok", true}, {"mode", "direct"}, {"browser_cookies", true}}}}));
}

TEST_F(VoxloomCmdTest, help_describes_the_input) {
    // run_raw, because the help output is not JSON lines.
    const HarnessRun run = run_raw({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    for (const char* topic : {"VOXLOOM_CMD_DIALOGS", "dialog_answers", "\"async\": true", "voxloom-cmd NAME"})
        EXPECT_NE(run.output.find(topic), std::string::npos) << topic;
}
