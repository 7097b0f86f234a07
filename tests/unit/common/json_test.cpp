#include "common/json.h"

#include <gtest/gtest.h>

using namespace voxloom;

TEST(json, settings_text_is_sorted_two_space_and_unterminated) {
    const Json doc = {{"b", 1}, {"a", "中"}, {"save_path", "/x"}};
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

TEST(json, ill_formed_text_is_replaced_not_thrown) {
    const Json doc = {{"k", std::string("a\xFF")}};
    EXPECT_EQ(json::to_compact(doc), "{\"k\":\"a\xEF\xBF\xBD\"}");
}

TEST(json, typed_members) {
    const Json doc = {{"s", "x"}, {"b", true}, {"n", 1}};
    EXPECT_EQ(json::string_member(doc, "s"), "x");
    EXPECT_FALSE(json::string_member(doc, "n"));
    EXPECT_EQ(json::bool_member(doc, "b"), true);
    EXPECT_FALSE(json::bool_member(doc, "s"));
    EXPECT_FALSE(json::string_member(Json::array(), "s"));
}
