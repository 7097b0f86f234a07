/*
 * Tests the json helpers: settings text formatting, parsing that refuses malformed input or a
 * byte-order mark, the nesting bound that strict_check enforces before parse builds a value,
 * replacement of ill-formed UTF-8 on output, and typed member lookups. The depth cases are data
 * rows checked in one loop, so new limits can be added as rows.
 */
#include "common/json.h"

#include <gtest/gtest.h>

using namespace voxloom;

TEST(json, settings_text_is_sorted_two_space_and_unterminated) {
    const Json doc = {{"b", 1}, {"a", "中"}, {"save_path", "/x"}};
    // Keys come out sorted with two-space indents and no trailing newline, and non-ASCII text
    // stays as written rather than escaped.
    EXPECT_EQ(json::to_settings_text(doc), "{\n  \"a\": \"中\",\n  \"b\": 1,\n  \"save_path\": \"/x\"\n}");
    EXPECT_EQ(json::to_settings_text(Json::object()), "{}");
    EXPECT_EQ(json::to_settings_text(Json::array({1, 2})), "[\n  1,\n  2\n]");
}

TEST(json, parse_rejects_what_our_files_must_not_hold) {
    EXPECT_FALSE(json::parse("\xEF\xBB\xBF{}"));  // byte-order mark
    EXPECT_FALSE(json::parse("{"));
    EXPECT_FALSE(json::parse(""));
    ASSERT_TRUE(json::parse("[1,2]"));
    EXPECT_TRUE(json::parse("[1,2]")->is_array());
}

namespace {
// Wraps a 0 in depth copies of open and close; nested(2) gives "[[0]]", and with "{\"a\":" and "}"
// it gives {"a":{"a":0}}.
std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "0";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}
}  // namespace

TEST(json, nesting_deeper_than_the_bound_is_refused_before_a_value_is_built) {
    struct Case {
        std::string label;
        std::string text;
        const char* refusal;  // nullptr: accepted
    };
    const std::string too_deep = "the JSON value nests deeper than 128 levels";
    // The object-at-bound row wraps 127 objects in one array, so it reaches exactly 128 levels.
    const Case cases[] = {
        {"arrays at the bound", nested(128), nullptr},
        {"arrays one past", nested(129), too_deep.c_str()},
        {"objects at the bound", "[" + nested(127, "{\"a\":", "}") + "]", nullptr},
        {"objects one past", nested(129, "{\"a\":", "}"), too_deep.c_str()},
        {"seventy thousand unclosed", std::string(70000, '['), too_deep.c_str()},
        {"a hundred thousand in a reply", R"({"status":"ok","segments":)" + nested(100000) + "}", too_deep.c_str()},
        {"deep in a string is text", "\"" + std::string(100000, '[') + "\"", nullptr},
        {"siblings do not add up", "[" + nested(100) + "," + nested(100) + "]", nullptr},
        {"byte-order mark", "\xEF\xBB\xBF{}", "a byte-order mark stands before the JSON value"},
    };
    // Every refused row must also fail parse, and every accepted row must survive a round trip
    // through to_compact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto refusal = json::strict_check(c.text);
        if (c.refusal) {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->text, c.refusal);
            EXPECT_FALSE(json::parse(c.text));
        } else {
            // gtest evaluates the streamed message only on failure, which is when refusal holds a
            // value.
            EXPECT_FALSE(refusal) << refusal->text;
            ASSERT_TRUE(json::parse(c.text));
            EXPECT_EQ(json::parse(json::to_compact(*json::parse(c.text))), json::parse(c.text));  // round trip
        }
    }
    // A malformed value is reported with the Syntax kind.
    const auto syntax = json::strict_check("{\"a\":}");
    ASSERT_TRUE(syntax);
    EXPECT_EQ(syntax->kind, json::Refusal::Kind::Syntax);
    EXPECT_NE(syntax->text.find("syntax error"), std::string::npos) << syntax->text;
}

TEST(json, ill_formed_text_is_replaced_not_thrown) {
    const Json doc = {{"k", std::string("a\xFF")}};
    // The invalid byte 0xFF becomes U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(json::to_compact(doc), "{\"k\":\"a\xEF\xBF\xBD\"}");
}

TEST(json, typed_members) {
    const Json doc = {{"s", "x"}, {"b", true}, {"n", 1}};
    EXPECT_EQ(json::string_member(doc, "s"), "x");
    // A member of another type, or a lookup on a non-object, yields an empty result.
    EXPECT_FALSE(json::string_member(doc, "n"));
    EXPECT_EQ(json::bool_member(doc, "b"), true);
    EXPECT_FALSE(json::bool_member(doc, "s"));
    EXPECT_FALSE(json::string_member(Json::array(), "s"));
}
