// The page's calls as the bridge script sends them.
#include <gtest/gtest.h>

#include "shell/bridge_message.h"

namespace {

using voxloom::Json;
using voxloom::shell::parse_bridge_message;

// Each case gives the raw text, whether parsing succeeds, and, on success, the command and
// arguments expected; a missing or null "args" reads as an empty object, an array is kept as it
// is, and an empty command string is still accepted.
TEST(bridge_message, reads_the_command_and_its_arguments) {
    struct Case {
        const char* text;
        bool ok;
        const char* cmd;
        Json args;
    };
    const Case cases[] = {
        {R"({"id":"k3x-1","cmd":"file_exists","args":{"path":"/a"}})", true, "file_exists", Json{{"path", "/a"}}},
        {R"({"id":"k3x-2","cmd":"get_save_path"})", true, "get_save_path", Json::object()},
        {R"({"id":"k3x-3","cmd":"get_save_path","args":null})", true, "get_save_path", Json::object()},
        {R"({"id":"k3x-4","cmd":"expand_inputs","args":[1]})", true, "expand_inputs", Json::array({1})},
        {R"({"id":"k3x-5","cmd":""})", true, "", Json::object()},
        {R"({"id":"k3x-6","cmd":5})", false, "", Json()},
        {R"({"id":"k3x-7","args":{}})", false, "", Json()},
        {R"(["cmd"])", false, "", Json()},
        {R"(not json)", false, "", Json()},
        {"", false, "", Json()},
    };
    // Valid JSON nested 70000 arrays deep under "args" is refused, with the same error as text
    // that is not an object at all.
    const std::string deep_args = R"({"id":"k3x-8","cmd":"save_draft","args":{"segments":)" + std::string(70000, '[') +
                                  std::string(70000, ']') + "}}";
    auto deep = parse_bridge_message(deep_args);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error(), "bridge message is not a JSON object");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto message = parse_bridge_message(c.text);
        // Failing cases stop after this check, so their error text is not compared here.
        ASSERT_EQ(message.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(message.value().cmd, c.cmd);
        EXPECT_EQ(message.value().args, c.args);
    }
}

// The id is what the answer is delivered under: only a plain token is taken, so that nothing
// of it can reach the answer's script as anything but that token.
TEST(bridge_message, takes_only_a_plain_call_id) {
    // An id of exactly the maximum length passes; the case with one more character must fail.
    const std::string longest(voxloom::shell::kMaxCallIdLength, 'a');
    struct Case {
        std::string id_json;
        bool ok;
    };
    // Only quoted strings can pass, and these show that spaces, quotes, U+2028 and angle brackets
    // are each enough to refuse the id.
    const Case cases[] = {
        {R"("m1x9q2-17")", true},
        {R"("A.b:c_d-0")", true},
        {"\"" + longest + "\"", true},
        {"\"" + longest + "a\"", false},
        {R"("")", false},
        {R"("a b")", false},
        {R"("a\"b")", false},
        {R"("a\u2028b")", false},
        {R"("</script>")", false},
        {"7", false},
        {"null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id_json);
        auto message = parse_bridge_message(R"({"id":)" + c.id_json + R"(,"cmd":"get_save_path"})");
        ASSERT_EQ(message.ok(), c.ok);
        // Dumping the parsed id back to JSON must give the input text unchanged, so the id is
        // neither trimmed nor rewritten.
        if (c.ok) EXPECT_EQ(Json(message.value().id).dump(), c.id_json);
    }
    // A message with no "id" at all fails with its own error, separate from the checks on a bad
    // id.
    auto missing = parse_bridge_message(R"({"cmd":"get_save_path"})");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "bridge message without a usable call id");
}

}  // namespace
