// The translation server's wire as the desktop program reads it: the strict reply reader,
// the poll reply for the page, language codes, user messages, the client's exchange and
// the reader of the server's standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/translation/error_message.h"
#include "app/translation/language_code.h"
#include "app/translation/translate_response.h"
#include "app/translation/translation_client.h"
#include "app/translation/translation_server.h"
#include "common/logging.h"
#include "support/line_server.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
namespace vt = voxloom::testkit;

namespace {

// Builds a reply whose extra member holds depth - 1 nested empty lists, so the whole nesting is
// depth levels counting the outer object. For example, nested(3) yields extra as [[]]. Depth must
// be at least 1.
std::string nested(std::size_t depth) {
    return R"({"success":true,"detail":"x","extra":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

}  // namespace

TEST(translate_response, reads_strictly) {
    struct Case {
        std::string reply;
        bool readable;
        // Checked with find, so an empty fault matches any error text.
        const char* fault;  // part of the description when unreadable
    };
    // Whole integers only, so 40.0 fails like 12.5; progress must fit a signed 32-bit integer and
    // task_id a signed 64-bit one. Known members may not repeat, though unknown ones may. A null
    // reads as an absent member. final must be an object with a string text. Anything after the
    // object, even a second object, is refused.
    const Case cases[] = {
        {R"({"success":true,"task_id":7})", true, ""},
        {"{\"done\":true,\"final\":{\"text\":\"ok\"}}\r", true, ""},  // CR before the dropped LF is white space
        {R"(  {"progress":40}  )", true, ""},
        {R"({"progress":null,"final":null,"chunks":null})", true, ""},
        {R"({"unknown":1,"unknown":2,"done":false})", true, ""},       // unknown members are ignored
        {R"({"final":{"text":"a","note":1}})", true, ""},
        {R"({"done":true,"done":false})", false, "duplicate member `done`"},
        {R"({"final":{"text":"a","text":"b"}})", false, "duplicate member `text` of `final`"},
        {R"({"progress":12.5})", false, "`progress`"},
        {R"({"progress":40.0})", false, "`progress`"},
        {R"({"progress":2147483648})", false, "`progress`"},
        {R"({"task_id":9223372036854775808})", false, "`task_id`"},
        {R"({"task_id":"7"})", false, "`task_id`"},
        {R"({"success":"true"})", false, "`success`"},
        {R"({"error":5})", false, "`error`"},
        {R"({"chunks":["a",1]})", false, "`chunks`"},
        {R"({"final":{}})", false, "`final`"},
        {R"({"final":"text"})", false, "`final`"},
        {R"({"final":{"text":null}})", false, "`final`"},
        {R"({"success":true} {"success":true})", false, ""},
        {R"({"success":true} x)", false, ""},
        {R"([true])", false, "object"},
        {"", false, ""},
        {nested(128), true, ""},  // the reply object is one level, the lists 127 more
        {nested(129), false, "deeper than 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 80));
        auto read = read_translate_response(c.reply);
        EXPECT_EQ(read.ok(), c.readable) << (read.ok() ? "" : read.error());
        if (!read.ok()) {
            EXPECT_NE(read.error().find(c.fault), std::string::npos) << read.error();
        }
    }
}

TEST(translate_response, poll_reply_has_every_member_in_order) {
    // The kept blocks of a correction come last, after the fourteen members of every reply.
    auto read = read_translate_response(
        R"({"done":true,"progress":100,"chunks":["a","b"],"final":{"text":"ab"},"failed_blocks":1,"tail_truncated":true,"x":1})");
    ASSERT_TRUE(read.ok()) << read.error();
    // Members arrive out of order with an unknown x. to_poll_json writes all fifteen members in a
    // fixed order, fills absent ones with null and drops x.
    EXPECT_EQ(json::to_compact(read.value().to_poll_json()),
              R"({"success":null,"task_id":null,"done":true,"progress":100,"chunks":["a","b"],"final":{"text":"ab"},)"
              R"("error":null,"failed_blocks":1,"block_done":null,"block_total":null,"partial_error":null,)"
              R"("detail":null,"models":null,"tail_truncated":true,"kept_blocks":null})");
    auto kept = read_translate_response(R"({"done":true,"final":{"text":"ab"},"kept_blocks":2})");
    ASSERT_TRUE(kept.ok()) << kept.error();
    // When present, kept_blocks comes through as its integer.
    EXPECT_EQ(kept.value().to_poll_json()["kept_blocks"], 2);
    // kept_blocks gets the same strict reading: a string, a fraction or a repeat each make the
    // reply unreadable.
    for (const char* bad : {R"({"kept_blocks":"2"})", R"({"kept_blocks":1.5})", R"({"kept_blocks":1,"kept_blocks":2})"})
        EXPECT_FALSE(read_translate_response(bad).ok()) << bad;
}

TEST(normalize_lang_code, accepts_one_to_five_letters) {
    // Keeps warnings off the console; the per-case Capture still records them.
    vt::QuietConsole quiet;
    struct Case {
        const char* code;
        const char* expected;
        bool warned;
    };
    // Codes are trimmed and lowercased before the check, so " EN " passes as "en" with no warning.
    // Anything other than one to five letters a to z falls back to the given default with one
    // warning. That covers a region tag, a digit, an empty code and a non-ASCII letter.
    const Case cases[] = {
        {"en", "en", false},   {" EN ", "en", false},     {"auto", "auto", false}, {"abcde", "abcde", false},
        {"zh-CN", "zh", true}, {"pt_BR", "zh", true},     {"abcdef", "zh", true},  {"", "zh", true},
        {"e1", "zh", true},    {"\xC3\xA9n", "zh", true},  // a letter outside a to z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log::Capture capture;
        EXPECT_EQ(normalize_lang_code(c.code, "zh"), c.expected);
        // The rejected code is quoted as a compact JSON string, so its exact bytes show in the
        // log.
        const std::string warning = "[translation_manager] invalid lang=" + json::to_compact(Json(c.code)) +
                                    ", falling back to zh";
        EXPECT_EQ(capture.count(log::Level::Warn, warning), c.warned ? 1u : 0u);
    }
}

// Matching ignores ASCII case, and rules are tried in order. "read TIMEOUT after auth" matches
// both timeout and auth and gets the timeout text, so the timeout rule comes first. Text no rule
// matches is returned unchanged.
TEST(translation_error_message, first_matching_rule_wins) {
    const std::string timeout =
        "Translation took too long and timed out. Translation runs in the cloud — check your network connection, "
        "or try again with a shorter text.";
    const std::string crashed_mid_task =
        "Translation server crashed mid-task. Please try again — if it keeps failing, restart the app.";
    const std::string engine_crash =
        "Translation engine crashed. Please restart the app — if it keeps failing, check the log window for details.";
    const std::string start =
        "Translation engine failed to start. Translation runs in the cloud (no local model is needed) — check your "
        "network connection, and whether the free daily translation quota has been used up.";
    const std::string auth = "Translation server authentication failed. Please restart the app.";
    struct Case {
        const char* raw;
        std::string expected;
    };
    const Case cases[] = {
        {"read TIMEOUT after auth", timeout},
        {"translation server no response (timeout)", timeout},
        {"No Response from upstream", timeout},
        {"parse: EOF | raw: ", crashed_mid_task},
        {"Expected value at line 1", crashed_mid_task},
        {"OSError: [Errno 5]", engine_crash},
        {"RuntimeError: boom", engine_crash},
        {"exception: access violation", engine_crash},
        {"Engine FAILED TO START", start},
        {"unauthorized: bad auth token", auth},
        {"unknown error", "unknown error"},
        {"Quota Used Up", "Quota Used Up"},
        {"t\xC4\xB0meout", "t\xC4\xB0meout"},  // a dotted capital I is no ASCII i
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(translation_error_message(c.raw), c.expected);
    }
}

// Each test points the client at its own server, so the port in use before is saved in SetUp and
// put back in TearDown.
class TranslationClientTest : public ::testing::Test {
protected:
    vt::QuietConsole quiet;
    void SetUp() override { previous_ = translation_port(); }
    void TearDown() override { store_translation_port(previous_); }

private:
    std::uint16_t previous_ = 0;
};

TEST_F(TranslationClientTest, exchange_outcomes) {
    struct Case {
        std::string answer;  // raw bytes the server sends before closing
        std::string expected;  // the error, or "" for a readable reply
    };
    // The error must begin with expected. A reply ending in CR LF reads fine, since the CR is
    // white space.
    const Case cases[] = {
        {"{\"success\":true,\"task_id\":3}\r\n", ""},
        {"{\"success\":true}", ""},  // closed without a line feed: what came is the reply
        {"", "parse: "},             // closed without a byte: the raw part is empty
        {"{\"progress\":1.5}\n", "parse: invalid type: `progress` must be a 32-bit integer | raw: {\"progress\":1.5}"},
        {"\xFF{}\n", "parse: "},     // made valid UTF-8 before it is read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The server answers each request with c.answer and closes the connection.
        vt::LineServer server([&](const std::string&) { return c.answer; });
        store_translation_port(server.port());
        auto reply = send_to_translation_server(R"({"auth_token":"t","command":"poll","task_id":1})");
        if (c.expected.empty()) {
            EXPECT_TRUE(reply.ok()) << reply.error();
        } else {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error().rfind(c.expected, 0), 0u) << reply.error();
            // The 0xFF byte shows in the raw part as EF BF BD, the UTF-8 replacement character,
            // followed by {}.
            if (c.expected == "parse: " && !c.answer.empty()) {
                EXPECT_NE(reply.error().find("| raw: \xEF\xBF\xBD{}"), std::string::npos) << reply.error();
            }
            if (c.answer.empty()) {
                EXPECT_TRUE(reply.error().ends_with(" | raw: ")) << reply.error();
            }
        }
        // Each exchange sends exactly one request, and it reaches the server as given.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0], R"({"auth_token":"t","command":"poll","task_id":1})");
    }
}

TEST_F(TranslationClientTest, nothing_listening_is_a_connect_failure) {
    // A port with no listener, so the connect is refused.
    const vt::ReservedPort nobody;
    store_translation_port(nobody.port());
    auto reply = send_to_translation_server("{}");
    ASSERT_FALSE(reply.ok());
    // The message carries the OS error text and number as the system reports them.
    EXPECT_EQ(reply.error(), "connect failed: Connection refused (os error 111)");
}

TEST_F(TranslationClientTest, a_silent_server_times_out_the_read) {
    // A listener that never answers: the connection waits in its backlog.
    vt::LineServer server([](const std::string&) {
        // The handler's 1500 ms sleep outlasts the 200 ms read limit, so the client gives up
        // first. It reports the same text that translation_error_message maps to its timeout
        // message.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return std::string();
    });
    store_translation_port(server.port());
    // Only the read limit is set; the other limits keep their defaults.
    auto reply = send_to_translation_server("{}", RequestLimits{.read = std::chrono::milliseconds(200)});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "translation server no response (timeout)");
}

TEST(ping_translation_server, only_json_true_counts) {
    struct Case {
        const char* answer;
        bool running;
    };
    // Only a JSON object whose success is the boolean true means running. A string, a number, a
    // list, an empty line or no answer all mean not running.
    const Case cases[] = {
        {"{\"success\":true}\n", true},
        {"{\"success\":\"true\"}\n", false},
        {"{\"success\":1}\n", false},
        {"[true]\n", false},
        {"\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        vt::LineServer server([&](const std::string&) { return std::string(c.answer); });
        EXPECT_EQ(ping_translation_server(server.port(), "tok"), c.running);
        ASSERT_EQ(server.requests().size(), 1u);
        // The ping puts auth_token before command.
        EXPECT_EQ(server.requests()[0], R"({"auth_token":"tok","command":"ping"})");
    }
    const vt::ReservedPort nobody;
    // No listener is reported as not running, not as an error.
    EXPECT_FALSE(ping_translation_server(nobody.port(), "tok"));
}

TEST(drain_translation_server_stderr, every_line_is_logged_whatever_its_bytes) {
    vt::QuietConsole quiet;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // A key-shaped secret passed in the redaction list; it must never reach the log as written.
    const std::string key = "sk-test-0123456789abcdef0123456789abcdef0123456";
    // The input covers CR LF, invalid bytes, an empty line, the secret, trailing white space and a
    // last line with no newline.
    const std::string written = "first line\r\n"
                                "bad \xFF\xFE byte\n"
                                "\n"
                                "vendor said: invalid key " + key + " (401)\n"
                                "after the bad byte\t \n"
                                "last without end";
    // The whole input fits the pipe buffer, so this write cannot block. Closing the write end
    // right after gives the drain its end of file.
    ASSERT_EQ(::write(fds[1], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    ::close(fds[1]);
    log::Capture capture;
    // The drain owns the read end and reads until end of file before returning, so every line is
    // logged by the time the capture is read.
    drain_translation_server_stderr(UniqueFd(fds[0]), {key});
    std::vector<std::string> lines;
    for (const log::Record& record : capture.records()) {
        EXPECT_EQ(record.level, log::Level::Info);
        EXPECT_EQ(record.target, "app_lib::translation_manager");
        lines.push_back(record.message);
    }
    // Line endings and trailing spaces and tabs are cut. Each invalid byte becomes one replacement
    // character, and the empty line is still logged. The secret turns into ***, and the
    // unterminated last line still counts.
    const std::vector<std::string> expected = {
        "[translation_server stderr] first line",
        "[translation_server stderr] bad \xEF\xBF\xBD\xEF\xBF\xBD byte",
        "[translation_server stderr] ",
        "[translation_server stderr] vendor said: invalid key *** (401)",
        "[translation_server stderr] after the bad byte",
        "[translation_server stderr] last without end",
    };
    EXPECT_EQ(lines, expected);
}
