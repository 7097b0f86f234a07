// yt-dlp's version and its update at start-up, against engine folders the tests lay out:
// the start-up update is background work the program waits for at its end, and a missing
// yt-dlp is named as this system names it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/core/background_threads.h"
#include "app/online/ytdlp_update.h"
#include "common/logging.h"
#include "support/fresh_process.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

namespace {

bool wait_for_file(const fs::path& path) {
    // A generous deadline: the machine may be busy; the wait ends as soon as the file is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(ytdlp_update, the_startup_update_is_background_work_the_program_waits_for) {
    // The program's registry of background work ends once per process: the case runs in
    // a process of its own, so a repeated run checks it as the first did.
    vt::in_fresh_process([] {
        vt::FakeHome home;
        const fs::path engine = home.home() / "engine";
        fs::create_directories(engine);
        const fs::path started = home.home() / "started";
        const fs::path release = home.home() / "release";
        // The updater says it runs, then waits until the test lets it go.
        vt::write_file(engine / "upgrade_ytdlp.py",
                       "import os, time\n"
                       "open(" + ::testing::PrintToString(started.string()) + ", 'w').close()\n"
                       "deadline = time.time() + 60\n"
                       "while not os.path.exists(" + ::testing::PrintToString(release.string()) +
                           ") and time.time() < deadline:\n"
                       "    time.sleep(0.02)\n");
        home.env().set("VOXLOOM_ENGINE_DIR", engine.string());

        const std::string refused = "[Voxloom] yt-dlp update check not started: the program is ending";
        log::Capture capture;
        start_startup_ytdlp_update();
        EXPECT_EQ(capture.count(log::Level::Warn, refused), 0u);
        ASSERT_TRUE(wait_for_file(started));
        EXPECT_EQ(background_threads().running(), 1u);
        EXPECT_FALSE(background_threads().finish(std::chrono::milliseconds(50)));

        vt::write_file(release, "");
        EXPECT_TRUE(background_threads().finish(std::chrono::seconds(60)));
        EXPECT_EQ(background_threads().running(), 0u);
        fs::remove(started);

        // Once the program ends, no update check starts, and the log says so.
        start_startup_ytdlp_update();
        EXPECT_EQ(capture.count(log::Level::Warn, refused), 1u);
        EXPECT_EQ(background_threads().running(), 0u);
        EXPECT_FALSE(fs::exists(started));
    });
}

TEST(ytdlp_update, a_missing_ytdlp_is_named_as_on_this_system) {
    vt::FakeHome home;
    const fs::path engine = home.home() / "engine";
    fs::create_directories(engine);
    home.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    const auto version = ytdlp_version();
    ASSERT_FALSE(version.ok());
    EXPECT_EQ(version.error(), "yt-dlp missing");
}
