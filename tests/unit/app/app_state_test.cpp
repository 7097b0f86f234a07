/*
 * Tests app::AppState and its save_path functions against a FakeHome's config file: what a new
 * state holds, which stored folder construction restores, what set_save_path stores and logs, how
 * blank, missing and unwritable cases are treated, and how a lock left behind by a throwing holder
 * makes reads warn. log::Capture records the log lines while QuietConsole keeps them off the
 * console.
 */
#include "app/core/app_state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "common/config.h"
#include "common/json.h"
#include "common/logging.h"
#include "common/text.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

// The exact warning the state's lock logs on each access after a holder threw while holding it.
constexpr const char* kPoisonWarning = "[Voxloom] Mutex poisoned, recovering (previous holder panicked)";

class AppStateTest : public ::testing::Test {
protected:
    // Declared first, so it is built before and destroyed after the fake home.
    vt::QuietConsole quiet_console;
    FakeHome home;

    void put_config(const Json& document) { vt::write_file(config::config_file_path(), document.dump()); }
    std::string config_text() { return vt::read_file(config::config_file_path()); }
    // nullopt when the config text does not parse or holds no string save_path.
    std::optional<std::string> stored_save_path() {
        auto parsed = json::parse(config_text());
        return parsed ? json::string_member(*parsed, "save_path") : std::nullopt;
    }
};

// What a freshly made state holds, as at the program's next start.
std::string save_path_at_next_start() {
    // A new AppState reads the config file again, as a fresh start of the program would.
    app::AppState next;
    return app::get_save_path(next);
}

std::vector<std::string> messages(const log::Capture& capture) {
    std::vector<std::string> out;
    for (const auto& record : capture.records()) {
        // Every record must come from app_lib; each becomes "LEVEL message" so that whole lines
        // can be compared.
        EXPECT_EQ(record.target, "app_lib");
        out.push_back(std::string(log::level_name(record.level)) + " " + record.message);
    }
    return out;
}

}  // namespace

TEST_F(AppStateTest, a_new_state_starts_empty_without_a_saved_path) {
    log::Capture capture;
    app::AppState state;
    EXPECT_FALSE(*state.download_busy->lock());
    EXPECT_EQ(state.download_started_at->load(), 0u);
    EXPECT_TRUE(state.download_results->lock()->empty());
    EXPECT_EQ(*state.download_seq->lock(), 0u);
    EXPECT_EQ(app::get_save_path(state), "");
    EXPECT_EQ(*state.translation_child->lock(), nullptr);
    EXPECT_TRUE(capture.records().empty());

    // Members are shared handles: a holder keeps them past the state itself.
    auto seq = state.download_seq;
    { app::AppState gone = std::move(state); }
    *seq->lock() += 1;
    EXPECT_EQ(*seq->lock(), 1u);
}

TEST_F(AppStateTest, construction_restores_only_an_existing_saved_folder) {
    // The space and the non-ASCII letter check that the path comes back from the config file
    // unchanged.
    const fs::path existing = home.home() / "Saved Här";
    fs::create_directories(existing);
    struct Case {
        const char* name;
        Json document;
        std::string restored;
    };
    const Case cases[] = {
        {"existing folder", {{"save_path", existing.string()}}, existing.string()},
        {"folder that is gone", {{"save_path", (home.home() / "gone").string()}}, ""},
        {"blank", {{"save_path", "  "}}, ""},
        {"not a string", {{"save_path", 3}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_config(c.document);
        log::Capture capture;
        app::AppState state;
        EXPECT_EQ(app::get_save_path(state), c.restored);
        // Only a restored folder is logged; every value that is turned away leaves the capture
        // empty.
        if (c.restored.empty())
            EXPECT_TRUE(capture.records().empty());
        else
            EXPECT_EQ(messages(capture),
                      std::vector<std::string>{"INFO [Voxloom] restored save_path from config: '" + c.restored + "'"});
    }
}

TEST_F(AppStateTest, setting_a_folder_stores_it_with_the_exact_log_lines) {
    const fs::path folder = home.home() / "exports";
    fs::create_directories(folder);
    app::AppState state;
    log::Capture capture;
    app::set_save_path(state, folder.string());
    EXPECT_EQ(app::get_save_path(state), folder.string());
    EXPECT_EQ(stored_save_path(), folder.string());
    const std::string quoted = "'" + folder.string() + "'";
    // Three lines in this order: the call, the write to the config, the new value, each path in
    // single quotes.
    EXPECT_EQ(messages(capture), (std::vector<std::string>{
                                     "INFO [Voxloom] set_save_path called with: " + quoted,
                                     "INFO [Voxloom] save_path persisted to config: " + quoted,
                                     "INFO [Voxloom] save_path now: " + quoted,
                                 }));
    // The next start restores it.
    EXPECT_EQ(save_path_at_next_start(), folder.string());
}

TEST_F(AppStateTest, a_blank_path_lives_in_memory_only) {
    const fs::path saved = home.home() / "saved";
    fs::create_directories(saved);
    put_config({{"cloud_mode", "byok"}, {"save_path", saved.string()}});
    const std::string before = config_text();
    // Blank values are kept in memory only: the config file stays byte for byte as it was, and the
    // next start still restores the earlier folder.
    for (const std::string blank : {"", "   ", "\t\n"}) {
        SCOPED_TRACE("'" + blank + "'");
        app::AppState state;
        log::Capture capture;
        app::set_save_path(state, blank);
        EXPECT_EQ(app::get_save_path(state), blank);
        EXPECT_EQ(config_text(), before);
        EXPECT_EQ(messages(capture), std::vector<std::string>{"INFO [Voxloom] set_save_path called with: '" +
                                                              voxloom::text::escape_controls(blank) + "'"});
        EXPECT_EQ(save_path_at_next_start(), saved.string());
    }
}

TEST_F(AppStateTest, a_missing_folder_is_stored_but_ignored_at_the_next_start) {
    const std::string missing = (home.home() / "not yet made").string();
    app::AppState state;
    app::set_save_path(state, missing);
    EXPECT_EQ(app::get_save_path(state), missing);
    EXPECT_EQ(stored_save_path(), missing);

    // The stored folder does not exist, so construction ignores it, yet the config file still
    // keeps it.
    EXPECT_EQ(save_path_at_next_start(), "");
    EXPECT_EQ(stored_save_path(), missing);  // config.json keeps it
}

TEST_F(AppStateTest, a_failed_store_is_logged_and_the_value_kept) {
    vt::write_file(home.home() / "plain-file", "x");
    // The config folder lies below a plain file, so it cannot be created and the value cannot be
    // stored.
    home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "plain-file/config").string());
    app::AppState state;
    log::Capture capture;
    app::set_save_path(state, " /some/where ");
    // Surrounding spaces are kept, both in memory and in the log lines.
    EXPECT_EQ(app::get_save_path(state), " /some/where ");

    const auto lines = messages(capture);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "INFO [Voxloom] set_save_path called with: ' /some/where '");
    // Only the start of the warning is fixed, since the system's error text follows the colon;
    // rfind at 0 checks for that prefix.
    EXPECT_EQ(lines[1].rfind("WARN [Voxloom] save_path persist failed: cannot create " +
                                 (home.home() / "plain-file/config").string() + ": ",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], "INFO [Voxloom] save_path now: ' /some/where '");
}

TEST_F(AppStateTest, a_holder_failing_on_save_path_makes_every_later_read_warn) {
    app::AppState state;
    app::set_save_path(state, "");
    // The thread writes through the save_path lock and throws while holding it; the catch ends the
    // thread normally.
    std::thread([&] {
        try {
            auto guard = state.save_path->lock();
            *guard = "left behind";
            throw std::runtime_error("worker failed");
        } catch (const std::runtime_error&) {
        }
    }).join();

    log::Capture capture;
    // Reads return the value written before the throw, and each of the three reads logs one
    // warning.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app::get_save_path(state), "left behind");
    EXPECT_EQ(capture.count(log::Level::Warn, kPoisonWarning), 3u);
    EXPECT_EQ(messages(capture).size(), 3u);  // nothing else was logged, all under app_lib

    // Other members have locks of their own and stay whole.
    EXPECT_FALSE(state.download_seq->is_broken());
}
