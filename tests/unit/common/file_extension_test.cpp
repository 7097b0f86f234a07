#include "common/file_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/clock.h"

using namespace voxloom;

namespace {

// The extension is a view into the path: a path text that dies with the call is refused at
// compile time.
template <class T>
concept ExtensionTakes = requires(T&& t) { file_extension(std::forward<T>(t)); };
static_assert(ExtensionTakes<const std::string&> && ExtensionTakes<std::string_view> && ExtensionTakes<const char*>);
static_assert(!ExtensionTakes<std::string> && !ExtensionTakes<const std::string>);

}  // namespace

TEST(file_extension, last_dot_of_the_last_component) {
    struct Case {
        const char* path;
        std::optional<std::string_view> extension;
    };
    const Case cases[] = {
        {"a.mp3", "mp3"},          {"/x/a.tar.GZ", "GZ"},  {".mp3", std::nullopt}, {"/x/.txt", std::nullopt},
        {"noext", std::nullopt},   {"a.", ""},             {"/dir.d/file", std::nullopt},
        {"/x/.a.b", "b"},          {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_extension(c.path), c.extension);
    }
}

TEST(clock, milliseconds_and_seconds_agree) {
    const std::uint64_t seconds = now_seconds();
    const std::uint64_t ms = now_ms();
    EXPECT_GT(seconds, 1'600'000'000u);  // after 2020: the unit is seconds, not milliseconds
    EXPECT_GE(ms / 1000, seconds);
    EXPECT_LE(ms / 1000, now_seconds());
}
