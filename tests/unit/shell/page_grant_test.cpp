// The built-in commands the page may call, and the refusal of the others.
#include <gtest/gtest.h>

#include <string>

#include "shell/page_grant.h"

namespace {

using namespace voxloom::shell;

// Each row fixes three answers for one name: whether it counts as a built-in command, whether the
// page is granted it, and whether it is answered only under automation. Only one row sets the last
// field; the others take its false default.
TEST(page_grant, grants_what_the_page_uses_and_refuses_the_rest) {
    struct Case {
        const char* name;
        bool builtin;
        bool granted;
        // Answered only while WebDriver drives the view.
        bool automation_only = false;
    };
    // Near misses are refused. A trailing space, a capital in the plugin part, or nothing after
    // the prefix still counts as built-in but is not granted. A name without the exact lower-case
    // "plugin:" prefix is not built-in at all.
    const Case cases[] = {
        {"plugin:app|version", true, true},
        {"plugin:app|name", true, true},
        {"plugin:dialog|message", true, true},
        {"plugin:event|listen", true, true},
        {"plugin:event|ready", true, true},
        {"plugin:window|inner_size", true, true},
        {"plugin:window|outer_position", true, true},
        {"plugin:window|start_dragging", true, true},
        {"plugin:window|internal_toggle_maximize", true, true},
        {"plugin:window|key_presses", true, true, true},
        {"plugin:window|key_releases", true, true},
        {"plugin:updater|check", true, true},
        {"plugin:window|set_title", true, false},
        {"plugin:window|set_size", true, false},
        {"plugin:webview|create_webview_window", true, false},
        {"plugin:path|resolve_directory", true, false},
        {"plugin:menu|new", true, false},
        {"plugin:tray|new", true, false},
        {"plugin:app|identifier", true, false},
        {"plugin:window|inner_size ", true, false},
        {"plugin:Window|inner_size", true, false},
        {"plugin:", true, false},
        {"close_window", false, false},
        {"Plugin:app|version", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_builtin_command(c.name), c.builtin);
        EXPECT_EQ(builtin_granted(c.name), c.granted);
        EXPECT_EQ(builtin_for_automation_only(c.name), c.automation_only);
    }
    // This is the reverse check: every name on the granted list must itself read as built-in, so
    // the list cannot hold a name the classifier rejects.
    for (std::string_view name : granted_builtins()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(is_builtin_command(name));
    }
}

TEST(page_grant, refusal_names_the_command) {
    // The refusal text puts the command name unchanged between fixed words.
    EXPECT_EQ(acl_refusal("plugin:window|set_title"), "Command plugin:window|set_title not allowed by ACL");
}

}  // namespace
