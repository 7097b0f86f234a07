// The save path the program starts with when the user has chosen none.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/core/app_state.h"
#include "common/logging.h"
#include "shell/default_save_path.h"
#include "support/test_env.h"

namespace {

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
namespace log = voxloom::log;

TEST(default_save_path, empty_path_takes_downloads_and_a_chosen_one_stays) {
    vt::FakeHome home;
    const fs::path downloads = home.home() / "Downloads";
    fs::create_directories(downloads);
    // Both prefixes must match the logged text byte for byte, so they are kept exactly as the code
    // logs them.
    const std::string kept_line_prefix = "[Voxloom] 保留用户配置的保存路径: ";
    const std::string default_line_prefix = "[Voxloom] 未设置过保存路径，使用默认 Downloads: ";

    struct Case {
        const char* label;
        std::string stored;
        // std::nullopt stands for a home with no Downloads path at all; a path that does not exist
        // must also leave the save path empty and log nothing.
        std::optional<fs::path> downloads;
        std::string expected;
        std::string expected_line;  // "" for no line
    };
    const Case cases[] = {
        {"nothing chosen", "", downloads, downloads.string(), default_line_prefix + "'" + downloads.string() + "'"},
        {"blank counts as nothing", " \t", downloads, downloads.string(),
         default_line_prefix + "'" + downloads.string() + "'"},
        {"chosen path stays, untrimmed", " /data/out ", downloads, " /data/out ", kept_line_prefix + "' /data/out '"},
        {"no Downloads folder", "", home.home() / "Missing", "", ""},
        {"no home", "", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh state for each case, so one case's save path cannot carry into the next.
        voxloom::app::AppState state;
        *state.save_path->lock() = c.stored;
        // Collects the log records made by the call below, so each case sees only its own line.
        log::Capture capture;
        voxloom::shell::apply_default_save_path(state, c.downloads);
        EXPECT_EQ(*state.save_path->lock(), c.expected);
        const auto records = capture.records();
        if (c.expected_line.empty()) {
            EXPECT_TRUE(records.empty());
        } else {
            // Exactly one Info line is logged, whether the path was kept or the default was taken.
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].level, log::Level::Info);
            EXPECT_EQ(records[0].message, c.expected_line);
        }
    }
    // The default lives in memory only: config.json is not written.
    EXPECT_FALSE(fs::exists(home.config() / "com.voxloom.app" / "config.json"));
}

}  // namespace
