// The updater's settings have the form the update commands rely on.
#include <gtest/gtest.h>

#include <string>

#include "app/core/updater_settings.h"
#include "common/base64.h"

namespace {

using voxloom::app::kUpdaterSettings;

TEST(updater_settings, endpoints_are_two_https_hosts_with_the_same_path) {
    const std::string first(kUpdaterSettings.endpoints[0]);
    const std::string second(kUpdaterSettings.endpoints[1]);
    for (const std::string& endpoint : {first, second}) {
        SCOPED_TRACE(endpoint);
        ASSERT_TRUE(endpoint.starts_with("https://"));
        EXPECT_TRUE(endpoint.ends_with("/updates/latest.json"));
        EXPECT_EQ(endpoint.find_first_of("?{}"), std::string::npos);
    }
    const auto host = [](const std::string& url) { return url.substr(8, url.find('/', 8) - 8); };
    EXPECT_NE(host(first), host(second));
}

// A minisign public-key file: a comment naming the key id, then the base64 of the
// algorithm tag "Ed", the 8-byte key id and the 32-byte key.
TEST(updater_settings, public_key_is_a_minisign_key_file) {
    ASSERT_EQ(kUpdaterSettings.pubkey.size(), 152u);
    auto file = voxloom::base64::decode_standard(kUpdaterSettings.pubkey);
    ASSERT_TRUE(file.ok()) << file.error();
    const std::string& text = file.value();
    const auto line_end = text.find('\n');
    ASSERT_NE(line_end, std::string::npos);
    const std::string comment = text.substr(0, line_end);
    EXPECT_TRUE(comment.starts_with("untrusted comment: minisign public key ")) << comment;
    std::string key_line = text.substr(line_end + 1);
    ASSERT_TRUE(key_line.ends_with("\n"));
    key_line.pop_back();
    auto key = voxloom::base64::decode_standard(key_line);
    ASSERT_TRUE(key.ok()) << key.error();
    ASSERT_EQ(key.value().size(), 42u);
    EXPECT_EQ(key.value().substr(0, 2), "Ed");
    EXPECT_EQ(kUpdaterSettings.install_mode, "passive");
}

}  // namespace
