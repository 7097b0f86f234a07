// The app's own origin, and addresses that only look like it.
#include <gtest/gtest.h>

#include "shell/app_uri.h"

namespace {

using namespace voxloom::shell;

// Only the exact host localhost under the app scheme counts, with or without a path, query or
// fragment. A longer host, userinfo, a port, another scheme, or the same text inside another URI
// is refused, and so is the empty string.
TEST(app_uri, only_the_apps_own_origin_counts) {
    struct Case {
        const char* uri;
        bool own;
    };
    const Case cases[] = {
        {"app://localhost", true},
        {"app://localhost/", true},
        {"app://localhost/index.html", true},
        {"app://localhost/index.html?x=1#top", true},
        {"app://localhost?x", true},
        {"app://localhost#x", true},
        {"app://localhost.evil.example/", false},
        {"app://localhost@evil.example/", false},
        {"app://localhost:8080/", false},
        {"app://localhostx/", false},
        {"app://other/index.html", false},
        {"https://localhost/", false},
        {"voxloom://localhost/upload", false},
        {"about:blank", false},
        {"data:text/html,app://localhost/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(is_app_origin_uri(c.uri), c.own);
    }
    // The start address must pass this check itself, so the start page is treated as the app's
    // own.
    EXPECT_TRUE(is_app_origin_uri(app_start_uri()));
}

}  // namespace
