// The start-up and single-instance log lines show values in their debug form.
#include <gtest/gtest.h>

#include <system_error>

#include "shell/startup_lines.h"

namespace {

using namespace voxloom::shell;

TEST(startup_lines, texts_are_quoted_with_escapes) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        {"/usr/bin/Voxloom", R"("/usr/bin/Voxloom")"},
        {"C:\\Program Files\\Voxloom", R"("C:\\Program Files\\Voxloom")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string("nul\0x", 5), R"("nul\0x")"},
        {"\x1b[31m", R"("\u{1b}[31m")"},
        {"录音 一.wav", R"("录音 一.wav")"},
        {"\xff", "\"\xef\xbf\xbd\""},
        {"", R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(debug_quoted(c.text), c.quoted);
    }
}

TEST(startup_lines, second_launch_line_lists_its_arguments) {
    EXPECT_EQ(second_instance_line({"/opt/Voxloom/Voxloom", "--open", "a \"b\".wav"}),
              R"([Voxloom] 检测到已有实例在运行，本次启动不建窗；argv=["/opt/Voxloom/Voxloom", "--open", "a \"b\".wav"])");
    // With no arguments the list prints as empty brackets.
    EXPECT_EQ(second_instance_line({}), "[Voxloom] 检测到已有实例在运行，本次启动不建窗；argv=[]");
}

TEST(startup_lines, path_outcomes_read_ok_or_err) {
    // A default error_code means success, so the path is shown quoted inside Ok. The failure text
    // is built at run time from ENOENT and its message, so the test matches whatever wording the
    // platform uses.
    EXPECT_EQ(debug_path_outcome("/work/a b", {}), R"(Ok("/work/a b"))");
    const std::error_code missing(ENOENT, std::generic_category());
    EXPECT_EQ(debug_path_outcome("", missing),
              "Err(Os { code: " + std::to_string(ENOENT) + ", message: \"" + missing.message() + "\" })");
}

}  // namespace
