// The updater's settings are the build's own and have the form the update commands rely on.
#include <gtest/gtest.h>

#include <string>

#include "app/core/updater_settings.h"
#include "app/updates/minisign.h"
#include "app/updates/updater.h"
#include "common/base64.h"

// One source, two programs: the build's own settings, and a packager's (their own names).
#ifdef VOXLOOM_PACKAGED_SETTINGS_TEST
#define SETTINGS_SUITE packaged_updater_settings
#else
#define SETTINGS_SUITE updater_settings
#endif

namespace {

using voxloom::app::kUpdaterSettings;

#ifdef VOXLOOM_PACKAGED_SETTINGS_TEST
// Built with a packager's settings: the checks below must find something to check.
TEST(SETTINGS_SUITE, a_packaged_build_has_what_it_was_given) {
    ASSERT_EQ(kUpdaterSettings.endpoints.size(), 2u);
    EXPECT_EQ(kUpdaterSettings.endpoints[0], "https://a.example.org/latest.json");
    EXPECT_EQ(kUpdaterSettings.endpoints[1], "https://b.example.org/latest.json");
    ASSERT_FALSE(kUpdaterSettings.pubkey.empty());
    EXPECT_EQ(voxloom::services::kRelayBase, "https://relay.example.org/v1");
    // The key is one the update commands take.
    auto key = voxloom::app::parse_minisign_key(kUpdaterSettings.pubkey);
    ASSERT_TRUE(key.ok()) << key.error();
}
#endif

TEST(SETTINGS_SUITE, endpoints_are_the_builds_and_https) {
    ASSERT_EQ(kUpdaterSettings.endpoints.size(), voxloom::services::kUpdateEndpoints.size());
    EXPECT_LE(kUpdaterSettings.endpoints.size(), 2u);
    for (std::string_view endpoint : kUpdaterSettings.endpoints) {
        SCOPED_TRACE(endpoint);
        EXPECT_TRUE(endpoint.starts_with("https://"));
        EXPECT_EQ(endpoint.find_first_of("?{}"), std::string::npos);
    }
    EXPECT_EQ(kUpdaterSettings.pubkey, voxloom::services::kUpdatePubkey);
    EXPECT_EQ(kUpdaterSettings.install_mode, "passive");
}

// A key set in the build is a minisign public-key file: a comment naming the key id, then
// the base64 of the algorithm tag "Ed", the 8-byte key id and the 32-byte key.
TEST(SETTINGS_SUITE, a_configured_key_is_a_minisign_key_file) {
#ifndef VOXLOOM_PACKAGED_SETTINGS_TEST
    if (kUpdaterSettings.pubkey.empty()) {
        EXPECT_FALSE(voxloom::app::updater_ready(voxloom::app::builtin_updater_config()));
        return;
    }
#endif
    ASSERT_EQ(kUpdaterSettings.pubkey.size(), 152u);
    auto file = voxloom::base64::decode_standard(kUpdaterSettings.pubkey);
    ASSERT_TRUE(file.ok()) << file.error();
    const std::string& text = file.value();
    const auto line_end = text.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    EXPECT_TRUE(text.substr(0, line_end).starts_with("untrusted comment: minisign public key "));
    std::string key_line = text.substr(line_end + 1);
    ASSERT_TRUE(key_line.ends_with("\n"));
    key_line.pop_back();
    auto key = voxloom::base64::decode_standard(key_line);
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_EQ(key.value().size(), 42u);
    EXPECT_EQ(key.value().substr(0, 2), "Ed");
}

}  // namespace
