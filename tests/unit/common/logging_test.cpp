/*
 * Tests the logging module: how `format_line` lays out one record in local time, how a message is
 * escaped so a record stays one line, which levels pass, how console and file get the same text,
 * and how the file is kept under `log::kMaxFileBytes` both at open and at each write. Console and
 * file are process-wide, so the `LoggingTest` fixture sets them before each test and puts them
 * back after. `LocalZone` pins the time zone for expected timestamps. `log::Capture` lets a test
 * count records by level and written text without reading the file.
 */
#include "common/logging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
using voxloom::testkit::TempDir;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// Every test leaves the process-wide outputs as it found them.
class LoggingTest : public ::testing::Test {
protected:
    // With the console set to nullptr, records go only to the file and to any Capture. TearDown
    // closes the file and restores stdout so the next test starts from the same state.
    void SetUp() override { log::set_console(nullptr); }
    void TearDown() override {
        log::close_file();
        log::set_console(stdout);
    }
};

struct TzsetOnExit {
    ~TzsetOnExit() { ::tzset(); }
};

// A time zone fixed by the test, so that local time is known. TZ comes back first, then
// the C library reads it again.
class LocalZone {
public:
    explicit LocalZone(const std::string& tz) {
        env_.set("TZ", tz);
        ::tzset();
    }

private:
    // reset_ is declared before env_ because members are destroyed in reverse order: env_ restores
    // TZ first, then reset_'s destructor calls tzset so the C library reads the restored value.
    TzsetOnExit reset_;
    vt::EnvGuard env_;
};

// Byte length of one formatted Info line for app_lib, trailing newline included. The timestamp has
// a fixed width, so time 0 gives the same length as the current time; tests use it to predict file
// sizes.
std::size_t line_length(std::string_view message) {
    return log::format_line(log::Level::Info, log::kAppTarget, message, 0).size();
}

// getline drops each '\n'. A last line without a newline is still counted, and empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(LoggingTest, line_format_in_local_time) {
    struct Case {
        const char* tz;
        std::time_t when;
        log::Level level;
        std::string_view target;
        const char* message;
        const char* expected;
    };
    // 946782245 is 2000-01-02 03:04:05 UTC; 1700000000 is 2023-11-14 22:13:20 UTC.
    const Case cases[] = {
        {"UTC0", 946782245, log::Level::Info, log::kAppTarget, "[Voxloom] App starting up...",
         "[2000-01-02][03:04:05][INFO][app_lib] [Voxloom] App starting up...\n"},
        {"UTC0", 1700000000, log::Level::Warn, log::kConfigTarget, "x",
         "[2023-11-14][22:13:20][WARN][app_lib::config] x\n"},
        {"XST-8", 1700000000, log::Level::Error, log::kModelManagerTarget, "跨日",
         "[2023-11-15][06:13:20][ERROR][app_lib::model_manager] 跨日\n"},
        {"XST+5", 946782245, log::Level::Debug, log::kSupportTarget, "",
         "[2000-01-01][22:04:05][DEBUG][app_lib::support] \n"},
        {"UTC0", 0, log::Level::Trace, "t", "m", "[1970-01-01][00:00:00][TRACE][t] m\n"},
    };
    // LocalZone is rebuilt for each case and undone at the end of the iteration. In POSIX TZ the
    // offset sign is inverted: "XST-8" is 8 hours east, so 22:13:20 UTC becomes 06:13:20 on the
    // next day. "XST+5" is 5 hours west, so 03:04:05 becomes 22:04:05 on the day before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.expected);
        LocalZone zone(c.tz);
        EXPECT_EQ(log::format_line(c.level, c.target, c.message, c.when), c.expected);
    }
}

// Text from outside (a typed link, a title, a service's error) can never forge a second
// line, steer the terminal that shows the log, or reorder the line.
TEST_F(LoggingTest, a_record_is_one_line_whatever_its_message_holds) {
    struct Case {
        std::string message;
        std::string written;
    };
    const Case cases[] = {
        {"url='http://a.test/\n[2026-01-01][00:00:00][ERROR][app_lib] forged'",
         "url='http://a.test/\\n[2026-01-01][00:00:00][ERROR][app_lib] forged'"},
        {"url='http://a.test/\r\x1b]0;title\x07\x1b[2J'", "url='http://a.test/\\r\\x1b]0;title\\x07\\x1b[2J'"},
        {"title='talk\u202Egpj.exe\u200B'", "title='talk\\u202egpj.exe\\u200b'"},
        {"already \\n escaped, and 中文", "already \\n escaped, and 中文"},
    };
    TempDir dir;
    ASSERT_TRUE(log::open_file(dir / "Voxloom.log").ok());
    // The capture holds the escaped text, the same form that reaches the file.
    log::Capture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        log::warn(log::kAppTarget, c.message);
        EXPECT_EQ(capture.count(log::Level::Warn, c.written), 1u);
    }
    const auto lines = lines_of(vt::read_file(dir / "Voxloom.log"));
    // One file line per record shows that no raw line break got through.
    ASSERT_EQ(lines.size(), std::size(cases));
    const std::string_view head = "][app_lib] ";
    // The forged message also holds "][app_lib] ", but find returns the first match, which is the
    // real header. The rest of the line must be exactly the escaped message.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(lines[i].find(head) + head.size()), cases[i].written);
}

TEST_F(LoggingTest, info_and_above_are_written_debug_and_trace_dropped) {
    struct Case {
        log::Level level;
        bool written;
    };
    const Case cases[] = {{log::Level::Error, true}, {log::Level::Warn, true}, {log::Level::Info, true},
                          {log::Level::Debug, false}, {log::Level::Trace, false}};
    TempDir dir;
    ASSERT_TRUE(log::open_file(dir / "Voxloom.log").ok());
    log::Capture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(log::level_name(c.level)));
        // enabled must agree with what reaches the capture and the file. The threshold is Info:
        // Debug and Trace are neither counted nor written.
        EXPECT_EQ(log::enabled(c.level), c.written);
        log::write(c.level, log::kAppTarget, std::string(log::level_name(c.level)) + " message");
        EXPECT_EQ(capture.count(c.level, std::string(log::level_name(c.level)) + " message"), c.written ? 1u : 0u);
    }
    // The file holds exactly the written lines, in order, each in the line format.
    const auto lines = lines_of(vt::read_file(dir / "Voxloom.log"));
    ASSERT_EQ(lines.size(), 3u);
    // The back-reference \1 requires the level tag and the message's leading word to match, so
    // each line belongs to its own record.
    const std::regex format(R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[(ERROR|WARN|INFO)\]\[app_lib\] \1 message)");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, format)) << line;
}

TEST_F(LoggingTest, console_and_file_get_the_same_lines) {
    TempDir dir;
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    log::set_console(console);
    ASSERT_TRUE(log::open_file(dir / "Voxloom.log").ok());
    log::info(log::kAppTarget, "[Voxloom] 保留用户配置的保存路径: '/x'");
    log::warn(log::kTranslationManagerTarget, "second");
    log::set_console(nullptr);

    // ftell gives how many bytes the console received. The console was detached first, so nothing
    // more is written to it while it is read back.
    std::string console_text(static_cast<std::size_t>(std::ftell(console)), '\0');
    std::rewind(console);
    ASSERT_EQ(std::fread(console_text.data(), 1, console_text.size(), console), console_text.size());
    std::fclose(console);
    EXPECT_EQ(console_text, vt::read_file(dir / "Voxloom.log"));
    EXPECT_EQ(lines_of(console_text).size(), 2u);
}

TEST_F(LoggingTest, file_is_begun_anew_at_open_from_the_limit_on) {
    struct Case {
        std::size_t existing_bytes;
        bool kept;
    };
    // Opening keeps a file of 39999 bytes but empties one of 40000 or more. Any kept file must be
    // byte for byte unchanged.
    const Case cases[] = {{0, true}, {100, true}, {39999, true}, {40000, false}, {65000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing_bytes);
        TempDir dir;
        const fs::path file = dir / "Voxloom.log";
        const std::string existing(c.existing_bytes, 'o');
        vt::write_file(file, existing);
        ASSERT_TRUE(log::open_file(file).ok());
        EXPECT_EQ(fs::file_size(file), c.kept ? c.existing_bytes : 0u);
        EXPECT_TRUE(vt::read_file(file) == (c.kept ? existing : ""));  // not printed: 40 KB
        log::close_file();
    }
}

TEST_F(LoggingTest, lines_are_appended_to_a_kept_file) {
    TempDir dir;
    const fs::path file = dir / "Voxloom.log";
    vt::write_file(file, "earlier run\n");
    ASSERT_TRUE(log::open_file(file).ok());
    log::info(log::kAppTarget, "this run");
    const auto lines = lines_of(vt::read_file(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier run");
    // getline removed the newline, so one byte is added back to compare with the full formatted
    // length.
    EXPECT_EQ(lines[1].size() + 1, line_length("this run"));
}

TEST_F(LoggingTest, a_write_past_the_limit_starts_a_new_file) {
    const std::string message = "a line of some length";
    const std::size_t line = line_length(message);
    struct Case {
        const char* name;
        std::size_t existing_bytes;
        bool kept;
    };
    // A write is appended only when existing + line ≤ kMaxFileBytes. Otherwise the file is emptied
    // and the line becomes its only content. The first case sums exactly to the limit and is kept.
    // The second is one byte over, and the third (limit − 1 plus a whole line) is over as well.
    const Case cases[] = {
        {"lands exactly on the limit", log::kMaxFileBytes - line, true},
        {"one byte past the limit", log::kMaxFileBytes - line + 1, false},
        {"just under the limit before", log::kMaxFileBytes - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "Voxloom.log";
        vt::write_file(file, std::string(c.existing_bytes, 'o'));
        ASSERT_TRUE(log::open_file(file).ok());
        log::info(log::kAppTarget, message);
        EXPECT_EQ(fs::file_size(file), (c.kept ? c.existing_bytes : 0u) + line);
        EXPECT_LE(fs::file_size(file), log::kMaxFileBytes);
        // Only ever the one file beside nothing else.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        log::close_file();
    }
}

TEST_F(LoggingTest, a_line_longer_than_the_limit_still_goes_into_an_empty_file) {
    TempDir dir;
    const fs::path file = dir / "Voxloom.log";
    ASSERT_TRUE(log::open_file(file).ok());
    // A single line over the limit is still written whole into an empty file. The next write would
    // then go past the limit, so the file is emptied again and holds only "next".
    const std::string big(log::kMaxFileBytes + 10, 'b');
    log::info(log::kAppTarget, big);
    EXPECT_EQ(fs::file_size(file), line_length(big));
    log::info(log::kAppTarget, "next");
    EXPECT_EQ(fs::file_size(file), line_length("next"));
}

TEST_F(LoggingTest, many_lines_keep_the_file_within_the_limit) {
    TempDir dir;
    const fs::path file = dir / "Voxloom.log";
    ASSERT_TRUE(log::open_file(file).ok());
    for (int i = 0; i < 1000; ++i) {
        log::info(log::kAppTarget, "line " + std::to_string(i) + std::string(60, '.'));
        ASSERT_LE(fs::file_size(file), log::kMaxFileBytes) << i;
    }
    // The newest line is the last one in the file.
    const auto lines = lines_of(vt::read_file(file));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("] line 999."), std::string::npos);
}

TEST_F(LoggingTest, lines_from_many_threads_stay_whole) {
    TempDir dir;
    const fs::path file = dir / "Voxloom.log";
    ASSERT_TRUE(log::open_file(file).ok());
    constexpr int kThreads = 8;
    constexpr int kLines = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                log::info(log::kAppTarget, "thread " + std::to_string(t) + " " + std::string(50, 'a' + t));
        });
    }
    for (auto& thread : threads) thread.join();

    const auto lines = lines_of(vt::read_file(file));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    const std::regex whole(R"(\[[-\d]{10}\]\[[:\d]{8}\]\[INFO\]\[app_lib\] thread (\d) ([a-h])\2{49})");
    for (const auto& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1].str())) << line;
    }
}

TEST_F(LoggingTest, desktop_log_is_created_in_the_local_data_folder) {
    FakeHome home;
    // The log lives under the fake XDG data folder, in com.voxloom.app/logs.
    const fs::path expected = home.data() / "com.voxloom.app/logs/Voxloom.log";
    EXPECT_EQ(log::desktop_log_file(), expected);
    ASSERT_TRUE(log::start_desktop_log().ok());
    log::info(log::kAppTarget, "[Voxloom] App starting up...");
    EXPECT_NE(vt::read_file(expected).find("[INFO][app_lib] [Voxloom] App starting up...\n"), std::string::npos);
}

TEST_F(LoggingTest, desktop_log_reports_a_folder_it_cannot_make) {
    FakeHome home;
    vt::write_file(home.home() / "plain-file", "x");
    // Pointing XDG_DATA_HOME at a regular file makes creating the log folder fail. The error must
    // name the folder it tried to make and carry the OS error.
    home.env().set("XDG_DATA_HOME", (home.home() / "plain-file").string());
    const Status started = log::start_desktop_log();
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().find("cannot create " + (home.home() / "plain-file/com.voxloom.app/logs").string()),
              std::string::npos)
        << started.error();
    EXPECT_NE(started.error().find("(os error "), std::string::npos) << started.error();
}
