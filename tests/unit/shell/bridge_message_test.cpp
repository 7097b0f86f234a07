// The page's calls as the bridge script sends them.
#include <gtest/gtest.h>

#include "shell/bridge_message.h"

namespace {

using voxloom::Json;
using voxloom::shell::parse_bridge_message;

TEST(bridge_message, reads_the_command_and_its_arguments) {
    struct Case {
        const char* text;
        bool ok;
        const char* cmd;
        Json args;
    };
    const Case cases[] = {
        {R"({"cmd":"file_exists","args":{"path":"/a"}})", true, "file_exists", Json{{"path", "/a"}}},
        {R"({"cmd":"get_save_path"})", true, "get_save_path", Json::object()},
        {R"({"cmd":"get_save_path","args":null})", true, "get_save_path", Json::object()},
        {R"({"cmd":"expand_inputs","args":[1]})", true, "expand_inputs", Json::array({1})},
        {R"({"cmd":""})", true, "", Json::object()},
        {R"({"cmd":5})", false, "", Json()},
        {R"({"args":{}})", false, "", Json()},
        {R"(["cmd"])", false, "", Json()},
        {R"(not json)", false, "", Json()},
        {"", false, "", Json()},
    };
    const std::string deep_args = R"({"cmd":"save_draft","args":{"segments":)" + std::string(70000, '[') +
                                  std::string(70000, ']') + "}}";
    auto deep = parse_bridge_message(deep_args);
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error(), "bridge message is not a JSON object");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto message = parse_bridge_message(c.text);
        ASSERT_EQ(message.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(message.value().cmd, c.cmd);
        EXPECT_EQ(message.value().args, c.args);
    }
}

}  // namespace
