// Events become script for the page: whatever the payload holds, the script only ever
// hands the page that exact value. Checked by running the script in a real JavaScript
// engine with a recording page function.
#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/json.h"
#include "shell/event_script.h"

namespace {

using voxloom::Json;
using voxloom::shell::answer_script;
using voxloom::shell::event_script;

// A bare JavaScript context with the page's event function recording its calls.
class PageContext {
public:
    // A bare context has no window, so it is aliased to globalThis, and both page functions push
    // their arguments onto calls for later inspection.
    PageContext() : context_(jsc_context_new()) {
        run("var window = globalThis; var calls = [];"
            "window.__voxloomEvent = function (name, payload) { calls.push([name, payload]); };"
            "window.__voxloomAnswer = function (id, ok, text) { calls.push([id, ok, text]); };");
    }
    // The context is owned here and released once the page goes out of scope.
    ~PageContext() { g_object_unref(context_); }

    // Runs `script`; the exception's text, or "" when none was thrown.
    std::string run(const std::string& script) {
        // The script's result is dropped; whether it threw is read from the context afterwards.
        JSCValue* value = jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size()));
        if (value) g_object_unref(value);
        JSCException* exception = jsc_context_get_exception(context_);
        if (!exception) return "";
        std::string text = jsc_exception_get_message(exception);
        // Cleared so that the next run reports only its own exception.
        jsc_context_clear_exception(context_);
        return text;
    }

    // The recorded calls as JSON (own properties only, as the page would see them).
    Json calls() {
        JSCValue* value = jsc_context_evaluate(context_, "JSON.stringify(calls)", -1);
        // The string from jsc_value_to_string is freed with g_free once it has been parsed.
        char* text = jsc_value_to_string(value);
        Json parsed = Json::parse(text);
        g_free(text);
        g_object_unref(value);
        return parsed;
    }

    bool defined(const char* global) {
        // typeof is used so that an undeclared global reads as false instead of throwing a
        // ReferenceError.
        const std::string probe = std::string("typeof ") + global + " !== 'undefined'";
        JSCValue* value = jsc_context_evaluate(context_, probe.c_str(), -1);
        const bool result = jsc_value_to_boolean(value);
        g_object_unref(value);
        return result;
    }

private:
    JSCContext* context_;
};

struct Case {
    const char* label;
    std::string name;
    Json payload;
    Json expected_name;  // the name as the page receives it
    Json expected;       // the payload as the page receives it
};

TEST(event_script, page_receives_exactly_the_payload_and_nothing_runs) {
    const std::string escape_attempts[] = {
        "\"); pwned = 1; (\"",
        "</script><script>pwned = 1</script>",
        "\\\"); pwned = 1; //",
        "\xe2\x80\xa8pwned = 1;\xe2\x80\xa9",
        "'); pwned = 1; ('",
        "`${pwned = 1}`",
        "\")); pwned = 1; JSON.parse((\"",
    };
    // Ill-formed UTF-8 reaches the page with each bad byte replaced by U+FFFD, and "__proto__"
    // must arrive as a plain own key.
    std::vector<Case> cases = {
        {"file list", "files-dropped", Json::array({"/home/u/a b.wav", "C:\\x\\y.mp3"}), "files-dropped",
         Json::array({"/home/u/a b.wav", "C:\\x\\y.mp3"})},
        {"nested values", "model-download-event", Json{{"pct", 12.5}, {"list", {1, "two"}}, {"n", nullptr}},
         "model-download-event", Json{{"pct", 12.5}, {"list", {1, "two"}}, {"n", nullptr}}},
        {"ill-formed UTF-8", "file-dropped", Json("/tmp/\xff\xfe.wav"), "file-dropped",
         Json("/tmp/\xef\xbf\xbd\xef\xbf\xbd.wav")},
        {"__proto__ stays a key", "ocr-progress", Json::parse(R"({"__proto__": {"polluted": true}, "done": 1})"),
         "ocr-progress", Json::parse(R"({"__proto__": {"polluted": true}, "done": 1})")},
        {"hostile name", "x\"); pwned = 1; (\"", Json(nullptr), "x\"); pwned = 1; (\"", Json(nullptr)},
        {"Chinese text", "update-available", Json{{"version", "版本 0.2"}}, "update-available",
         Json{{"version", "版本 0.2"}}},
    };
    // Each escape attempt is tried as the payload, and the first one is also tried as a key, with
    // the second as its value.
    for (const std::string& attempt : escape_attempts)
        cases.push_back({"escape attempt", "file-dropped", Json(attempt), "file-dropped", Json(attempt)});
    cases.push_back({"escape attempt as key", "ocr-progress", Json{{escape_attempts[0], escape_attempts[1]}},
                     "ocr-progress", Json{{escape_attempts[0], escape_attempts[1]}}});

    for (const Case& c : cases) {
        // The replace handler keeps the trace from throwing on the ill-formed UTF-8 case.
        SCOPED_TRACE(std::string(c.label) + ": " + c.payload.dump(-1, ' ', false, Json::error_handler_t::replace));
        // A fresh context for each case, so a pwned left by one case cannot show up in another.
        PageContext page;
        const std::string script = event_script(c.name, c.payload);
        // Every byte must be printable ASCII, so line breaks, U+2028, U+2029 and all other
        // non-ASCII text have to come out escaped.
        for (const char ch : script) {
            const auto u = static_cast<unsigned char>(ch);
            ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "not printable ASCII: " << static_cast<int>(u);
        }
        ASSERT_EQ(page.run(script), "");
        EXPECT_FALSE(page.defined("pwned"));
        const Json calls = page.calls();
        // Exactly one call, so no piece of the payload became a second statement.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0][0], c.expected_name);
        EXPECT_EQ(calls[0][1], c.expected);
    }
}

// No __voxloomEvent is defined here, and the script must still run without throwing.
TEST(event_script, nothing_happens_before_the_page_defines_its_function) {
    JSCContext* context = jsc_context_new();
    const std::string script = event_script("file-dropped", Json("/a.wav"));
    JSCValue* value = jsc_context_evaluate(context, ("var window = globalThis;" + script).c_str(), -1);
    EXPECT_EQ(jsc_context_get_exception(context), nullptr);
    g_object_unref(value);
    g_object_unref(context);
}

// An answer to a call reaches the page's bridge script as exactly its id, whether it
// succeeded, and its text, whatever the text holds.
TEST(event_script, an_answer_hands_the_page_exactly_its_id_and_text) {
    struct AnswerCase {
        const char* label;
        std::string id;
        bool succeeded;
        std::string text;
        Json expected_text;
    };
    // The text is always handed over as a string: even JSON text such as "null" arrives unparsed.
    const AnswerCase cases[] = {
        {"JSON answer", "m1x9q2-17", true, R"({"b":1,"a":[null,"版本"]})", Json(R"({"b":1,"a":[null,"版本"]})")},
        {"no result", "m1x9q2-18", true, "null", Json("null")},
        {"error text", "m1x9q2-19", false, "URL 不安全\"); pwned = 1; (\"", Json("URL 不安全\"); pwned = 1; (\"")},
        {"script end in text", "m1x9q2-20", false, "</script><script>pwned = 1</script>\xe2\x80\xa8",
         Json("</script><script>pwned = 1</script>\xe2\x80\xa8")},
        {"ill-formed UTF-8", "m1x9q2-21", false, "bad \xff", Json("bad \xef\xbf\xbd")},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.label);
        PageContext page;
        const std::string script = answer_script(c.id, c.succeeded, c.text);
        for (const char ch : script) {
            const auto u = static_cast<unsigned char>(ch);
            ASSERT_TRUE(u >= 0x20 && u < 0x7f) << "not printable ASCII: " << static_cast<int>(u);
        }
        ASSERT_EQ(page.run(script), "");
        EXPECT_FALSE(page.defined("pwned"));
        const Json calls = page.calls();
        ASSERT_EQ(calls.size(), 1u);
        // The whole call is compared at once, so the id, the success flag and the text must all
        // match.
        EXPECT_EQ(calls[0], Json::array({c.id, c.succeeded, c.expected_text}));
    }
}

}  // namespace
