/*
 * Exercises the cloud settings kept in config.json. The tests cover masking a key for display,
 * hiding keys and their fragments in text, and saving mode, base, key and model. They also cover
 * the settings view, the relay base a test may set on loopback, the environment pairs handed to
 * the server, and the device identifier that is made once and stored. The fixture quiets the
 * console and gives each test its own fake home. put_config and stored write and read the config
 * file directly. Tests that depend on whether a relay exists run once without and once with a
 * loopback test relay.
 */
#include "common/cloud_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <thread>

#include "common/config.h"
#include "common/json.h"
#include "common/service_addresses.h"
#include "support/quiet_console.h"
#include "support/test_env.h"

using namespace voxloom;
using voxloom::testkit::FakeHome;
namespace vt = voxloom::testkit;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class CloudSettingsTest : public ::testing::Test {
protected:
    vt::QuietConsole quiet_console;
    FakeHome home;

    void put_config(const Json& document) { vt::write_file(config::config_file_path(), document.dump()); }
    // A missing or unparsable file reads as a default-constructed Json value.
    Json stored() {
        auto parsed = json::parse(vt::read_file(config::config_file_path()));
        return parsed ? *parsed : Json();
    }
    // config.json's folder becomes a path below a plain file: nothing can be written.
    void make_config_unwritable() {
        // The config folder now lies below a plain file, so the first write, creating that folder,
        // fails.
        vt::write_file(home.home() / "plain-file", "x");
        home.env().set("VOXLOOM_CONFIG_DIR", (home.home() / "plain-file/config").string());
    }
};

// The relays a run can have: the build's own ("" in a build without one) and a test's on
// loopback. Each test that depends on the relay runs under both.
const char* const kTestRelay = "http://127.0.0.1:9/v1";
// nullopt leaves VOXLOOM_TEST_RELAY_BASE unset, so the build's relay is used; the other entry sets
// it.
const std::vector<std::optional<std::string>> kRelaySetups = {std::nullopt, kTestRelay};

std::string relay_of(const std::optional<std::string>& test_relay) {
    return test_relay ? *test_relay : std::string(services::kRelayBase);
}

// regex_match needs the whole text to match: vxo- followed by exactly 32 lowercase hex digits.
bool is_generated_id(const std::string& id) { return std::regex_match(id, std::regex("vxo-[0-9a-f]{32}")); }

}  // namespace

TEST(key_mask, counts_characters_not_bytes) {
    struct Case {
        const char* key;
        const char* mask;
    };
    // Up to 8 characters, every character becomes a star. From 9 characters on, the first 4 and
    // last 4 show and each middle character becomes one star: 9 characters give 1 star, 12 give 4,
    // and the 19-character sk- key gives 11.
    const Case cases[] = {
        {"", ""},
        {"k", "*"},
        {"12345678", "********"},
        {"123456789", "1234*6789"},
        {"abcdefghijkl", "abcd****ijkl"},
        {"sk-0123456789abcdef", "sk-0***********cdef"},
        {"密钥abcdef", "********"},        // 8 characters, 12 bytes
        {"密钥abcdefg", "密钥ab*defg"},     // 9 characters
        {"abcdefghij😀", "abcd***hij😀"},   // 11 characters, a 4-byte one last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cloud::key_mask(c.key), c.mask);
    }
}

// A service that echoes the key in part, or a page that splits it with markup, gives none
// of it away: every run of 6 or more of its characters goes.
TEST(hide_keys, whole_keys_and_every_run_of_six_or_more_of_their_characters) {
    const std::string key = "sk-test-4f1d9c2b7a6e5d4c3b2a1f0e";
    struct Case {
        std::string text;
        std::string hidden;
    };
    // The key has 32 characters. Each run cut from it, of 12, 10 or 17 characters, turns into a
    // single ***. Its last 6 characters are hidden, but the 5-character run test- stays.
    const Case cases[] = {
        {"Model not available for key " + key + ".", "Model not available for key ***."},
        {"key ..." + key.substr(10, 12) + "...", "key ...***..."},
        {"<title>Bad key " + key.substr(0, 10) + "<b></b>" + key.substr(10, 17) + "</title>",
         "<title>Bad key ***<b></b>***</title>"},
        {"tail " + key.substr(key.size() - 6) + " and five " + key.substr(3, 5) + " stay", "tail *** and five test- stay"},
        {"no key here, 中文 too", "no key here, 中文 too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cloud::hide_keys(c.text, {key}), c.hidden);
        // The hidden text holds no run of the key, so a second pass changes nothing.
        EXPECT_EQ(cloud::hide_keys(c.hidden, {key}), c.hidden);
    }
    // A 5-character key is shorter than the 6-character minimum run, so nothing is hidden, and the
    // empty key matches nothing.
    EXPECT_EQ(cloud::hide_keys("short abcde", {"abcde", ""}), "short abcde");  // too short to hide
}

TEST_F(CloudSettingsTest, mode_is_byok_only_for_the_exact_word) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // Only the exact lowercase word is stored as byok. Other case, surrounding spaces, a blank and
    // any other word all store relay.
    const Case cases[] = {{"byok", "byok"}, {"BYOK", "relay"}, {" byok", "relay"},
                          {"relay", "relay"}, {"", "relay"}, {"other", "relay"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The arguments are mode, base, key and model. Each round saves over the previous one.
        ASSERT_TRUE(cloud::save_cloud_settings(c.given, "", std::nullopt, "").ok());
        EXPECT_EQ(stored()["cloud_mode"], c.stored);
    }
}

TEST_F(CloudSettingsTest, saving_trims_values_and_blanks_remove_them) {
    ASSERT_TRUE(cloud::save_cloud_settings("byok", "  https://own.test/v1 ", std::string(" key-123456 "), "\tm1\n").ok());
    // Surrounding whitespace, tabs and newlines included, is trimmed before storing, and exactly
    // these four members are written.
    EXPECT_EQ(stored(), Json({{"cloud_byok_base", "https://own.test/v1"},
                              {"cloud_byok_key", "key-123456"},
                              {"cloud_byok_model", "m1"},
                              {"cloud_mode", "byok"}}));

    // Base, key and model are kept in relay mode too; blanks remove them.
    ASSERT_TRUE(cloud::save_cloud_settings("relay", " ", std::string("  "), "").ok());
    // A blank base, a blank key string and an empty model each remove their member. Unlike
    // nullopt, a blank key string deletes the stored key.
    EXPECT_EQ(stored(), Json({{"cloud_mode", "relay"}}));
    const Json view = cloud::cloud_settings_view();
    EXPECT_EQ(view["has_key"], false);
    EXPECT_EQ(view["key_masked"], "");
}

TEST_F(CloudSettingsTest, no_key_text_keeps_the_stored_key) {
    ASSERT_TRUE(cloud::save_cloud_settings("byok", "", std::string("abcdefghijkl"), "").ok());
    // nullopt as the key text leaves the key from the first save in place, while base and model
    // are written.
    ASSERT_TRUE(cloud::save_cloud_settings("byok", "https://b.test/v1", std::nullopt, "m").ok());
    EXPECT_EQ(stored()["cloud_byok_key"], "abcdefghijkl");
    const Json view = cloud::cloud_settings_view();
    EXPECT_EQ(view["has_key"], true);
    EXPECT_EQ(view["key_masked"], cloud::key_mask("abcdefghijkl"));
}

TEST_F(CloudSettingsTest, saving_stops_at_the_first_failed_write) {
    make_config_unwritable();
    const Status saved = cloud::save_cloud_settings("byok", "https://b.test/v1", std::string("k"), "m");
    ASSERT_FALSE(saved.ok());
    // rfind at position 0 can only match at the start, so this checks that the error begins with
    // the folder it could not create.
    EXPECT_EQ(saved.error().rfind("cannot create " + config::config_dir().string() + ": ", 0), 0u) << saved.error();
}

TEST_F(CloudSettingsTest, view_shows_stored_values_and_hides_built_in_ones) {
    for (const auto& test_relay : kRelaySetups) {
        const std::string relay = relay_of(test_relay);
        SCOPED_TRACE("relay: " + relay);
        vt::EnvGuard env;
        if (test_relay) env.set("VOXLOOM_TEST_RELAY_BASE", *test_relay);
        // Every view also names what an empty base and model stand for.
        const Json relay_part = {{"relay_base", relay},
                                 {"relay_available", !relay.empty()},
                                 {"byok_default_base", cloud::kCloudOwnKeyBase},
                                 {"byok_default_model", cloud::kCloudOwnKeyModel}};
        struct Case {
            const char* name;
            Json document;
            Json expected;  // without device_id and the relay's members
        };
        // With nothing stored, the mode follows the relay: relay when one exists, byok when the
        // relay base is empty. Stored base and model are shown untrimmed. A base equal to the
        // built-in one after trimming is hidden. A mode word is shown as stored even when it is
        // unknown.
        const Case cases[] = {
            {"nothing stored: relay mode when there is a relay, own key when there is none", Json::object(),
             {{"mode", relay.empty() ? "byok" : "relay"}, {"byok_base", ""}, {"byok_model", ""}, {"has_key", false},
              {"key_masked", ""}}},
            {"a stored relay mode stays, with or without a relay", {{"cloud_mode", "relay"}},
             {{"mode", "relay"}, {"byok_base", ""}, {"byok_model", ""}, {"has_key", false}, {"key_masked", ""}}},
            {"own values, untrimmed",
             {{"cloud_mode", "byok"}, {"cloud_byok_base", " https://own.test/v1"}, {"cloud_byok_model", "m2 "},
              {"cloud_byok_key", "123456789"}},
             {{"mode", "byok"}, {"byok_base", " https://own.test/v1"}, {"byok_model", "m2 "}, {"has_key", true},
              {"key_masked", "1234*6789"}}},
            {"built-in base hidden, even with blanks around; a stored model is shown whatever it is",
             {{"cloud_mode", "byok"}, {"cloud_byok_base", std::string(" ") + cloud::kCloudOwnKeyBase + " "},
              {"cloud_byok_model", cloud::kCloudOwnKeyModel}},
             {{"mode", "byok"}, {"byok_base", ""}, {"byok_model", cloud::kCloudOwnKeyModel}, {"has_key", false},
              {"key_masked", ""}}},
            {"an unknown mode word is shown as stored; non-strings count as absent",
             {{"cloud_mode", "Turbo"}, {"cloud_byok_key", 12345678}, {"cloud_byok_base", "  "}},
             {{"mode", "Turbo"}, {"byok_base", ""}, {"byok_model", ""}, {"has_key", false}, {"key_masked", ""}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            put_config(c.document);
            Json view = cloud::cloud_settings_view();
            // The identifier is generated on demand, so only its form is checked, and it is
            // removed before the exact comparison.
            ASSERT_TRUE(view.contains("device_id"));
            EXPECT_TRUE(is_generated_id(view["device_id"])) << view["device_id"];
            view.erase("device_id");
            Json expected = c.expected;
            // update merges the relay members into the expected object, so every case checks them
            // too.
            expected.update(relay_part);
            EXPECT_EQ(view, expected);
        }
    }
}

// A test may put a relay of its own in place, on loopback only: any other address is
// ignored and the build's relay (none in this tree) stays.
TEST_F(CloudSettingsTest, only_a_loopback_test_relay_is_taken) {
    const std::string build(services::kRelayBase);
    const struct {
        const char* value;
        std::string relay;
    } cases[] = {
        {"http://127.0.0.1:5/v1", "http://127.0.0.1:5/v1"},
        {" https://localhost:8/v1 ", "https://localhost:8/v1"},
        {"http://[::1]:8/v1", "http://[::1]:8/v1"},
        {"https://relay.example/v1", build},
        {"http://127.0.0.1.example.com/v1", build},
        {"ftp://127.0.0.1/v1", build},
        {"  ", build},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        vt::EnvGuard env;
        env.set("VOXLOOM_TEST_RELAY_BASE", c.value);
        EXPECT_EQ(cloud::relay_base(), c.relay);
        // relay_available is true exactly when the chosen base is non-empty.
        EXPECT_EQ(cloud::relay_available(), !c.relay.empty());
    }
}

TEST_F(CloudSettingsTest, view_of_an_invalid_file_is_the_defaults_with_a_new_identifier) {
    vt::write_file(config::config_file_path(), "{not json");
    const Json view = cloud::cloud_settings_view();
    EXPECT_EQ(view["mode"], cloud::relay_available() ? "relay" : "byok");
    EXPECT_EQ(view["has_key"], false);
    EXPECT_TRUE(is_generated_id(view["device_id"]));
    // The unparsable contents are replaced, not merged: the file then holds only the new
    // identifier.
    EXPECT_EQ(stored(), Json({{"device_id", view["device_id"]}}));  // written the way one key is
}

TEST_F(CloudSettingsTest, environment_pairs_follow_the_mode) {
    for (const auto& test_relay : kRelaySetups) {
        const std::string relay = relay_of(test_relay);
        SCOPED_TRACE("relay: " + relay);
        vt::EnvGuard env;
        if (test_relay) env.set("VOXLOOM_TEST_RELAY_BASE", *test_relay);
        // Relay mode without a relay gives nothing: the server then explains what is missing.
        const Pairs relay_pairs =
            relay.empty() ? Pairs{} : Pairs{{"VOXLOOM_CLOUD_BASE", relay}, {"VOXLOOM_CLOUD_DEVICE_ID", "vxo-fixed"}};
        // In own-key mode the key is passed as stored, " k " with its spaces, while an absent base
        // and model take the built-in defaults.
        const Pairs own_key_defaults = {{"VOXLOOM_CLOUD_BASE", cloud::kCloudOwnKeyBase},
                                        {"VOXLOOM_CLOUD_KEY", " k "},
                                        {"VOXLOOM_CLOUD_MODEL", cloud::kCloudOwnKeyModel},
                                        {"VOXLOOM_CLOUD_KEY_ORIGIN", "settings"}};
        struct Case {
            const char* name;
            Json document;
            Pairs expected;
        };
        // Pairs is a vector, so order matters. An unknown word such as BYOK counts as relay here,
        // although the view shows a mode as stored. byok without a key gives no pairs at all.
        const Case cases[] = {
            {"nothing stored: the relay, or own key without a relay", {{"cloud_byok_key", " k "}},
             relay.empty() ? own_key_defaults : relay_pairs},
            {"stored relay mode", {{"cloud_mode", "relay"}, {"cloud_byok_key", "k"}}, relay_pairs},
            {"unknown mode is relay", {{"cloud_mode", "BYOK"}, {"cloud_byok_key", "k"}}, relay_pairs},
            {"own key without a key", {{"cloud_mode", "byok"}, {"cloud_byok_base", "https://b.test/v1"}}, {}},
            {"own key with built-in defaults", {{"cloud_mode", "byok"}, {"cloud_byok_key", " k "}}, own_key_defaults},
            {"own key, stored base equal to the built-in one is still passed",
             {{"cloud_mode", "byok"}, {"cloud_byok_key", "k"}, {"cloud_byok_base", cloud::kCloudOwnKeyBase},
              {"cloud_byok_model", "m"}},
             {{"VOXLOOM_CLOUD_BASE", cloud::kCloudOwnKeyBase},
              {"VOXLOOM_CLOUD_KEY", "k"},
              {"VOXLOOM_CLOUD_MODEL", "m"},
              {"VOXLOOM_CLOUD_KEY_ORIGIN", "settings"}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Json document = c.document;
            // A fixed identifier lets relay_pairs name the exact VOXLOOM_CLOUD_DEVICE_ID value.
            document["device_id"] = "vxo-fixed";
            put_config(document);
            EXPECT_EQ(cloud::cloud_env_vars(), c.expected);
        }
    }
}

TEST_F(CloudSettingsTest, cloud_variables_in_the_environment_give_no_pairs_unless_blank) {
    put_config({{"cloud_mode", "byok"}, {"cloud_byok_key", "k"}});
    for (const char* name : {"VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_BASE"}) {
        SCOPED_TRACE(name);
        vt::EnvGuard env;
        env.set(name, " \t");
        // Four pairs means the stored own-key settings still apply: base, key, model and origin.
        EXPECT_EQ(cloud::cloud_env_vars().size(), 4u);  // blanks only: ignored
        env.set(name, std::string("bad\xFF"));
        EXPECT_EQ(cloud::cloud_env_vars().size(), 4u);  // not Unicode: ignored
        env.set(name, "https://elsewhere.test/v1");
        // A usable value in any of the three variables means the stored settings give no pairs.
        EXPECT_EQ(cloud::cloud_env_vars(), Pairs{});
    }
}

TEST_F(CloudSettingsTest, a_stored_identifier_is_answered_unchanged) {
    // A stored identifier is returned as is, even when hand-written or spaced, and it stays stored
    // unchanged.
    for (const char* id : {"vxo-0123456789abcdef0123456789abcdef", "hand edited id", " spaced "}) {
        SCOPED_TRACE(id);
        put_config({{"device_id", id}});
        EXPECT_EQ(cloud::device_id(), id);
        EXPECT_EQ(stored()["device_id"], id);
    }
}

TEST_F(CloudSettingsTest, a_missing_or_blank_identifier_is_made_once_and_kept) {
    // An empty object, a blank string and a non-string value all count as a missing identifier.
    for (const Json& document : {Json::object(), Json({{"device_id", "   "}}), Json({{"device_id", 7}})}) {
        SCOPED_TRACE(document.dump());
        put_config(document);
        const std::string first = cloud::device_id();
        EXPECT_TRUE(is_generated_id(first)) << first;
        EXPECT_EQ(stored()["device_id"], first);
        EXPECT_EQ(cloud::device_id(), first);
    }
}

TEST_F(CloudSettingsTest, an_unwritable_config_gives_a_new_identifier_each_call) {
    make_config_unwritable();
    // Nothing can be stored, so each call makes a fresh identifier instead of failing.
    const std::string first = cloud::device_id();
    const std::string second = cloud::device_id();
    EXPECT_TRUE(is_generated_id(first)) << first;
    EXPECT_TRUE(is_generated_id(second)) << second;
    EXPECT_NE(first, second);
}

TEST_F(CloudSettingsTest, two_first_calls_agree_on_one_identifier) {
    // Each of the twenty rounds starts from an empty config, giving the two threads repeated
    // chances to race on the first creation. Both threads must get the identifier that ends up
    // stored.
    for (int round = 0; round < 20; ++round) {
        put_config(Json::object());
        std::string a, b;
        std::thread first([&] { a = cloud::device_id(); });
        std::thread second([&] { b = cloud::device_id(); });
        first.join();
        second.join();
        EXPECT_EQ(a, b);
        EXPECT_EQ(stored()["device_id"], a);
    }
}

TEST(check_cloud_base, a_key_never_travels_in_clear) {
    struct Case {
        const char* base;
        bool accepted;
    };
    // Empty or blank bases are accepted. https is accepted for any host, with the scheme's case
    // ignored and blanks trimmed. Plain http is accepted only for a loopback host: any 127.x.y.z
    // address, localhost or [::1]. It is refused with user info, a look-alike suffix, an octet
    // over 255 or another IPv6 address.
    const Case cases[] = {
        {"", true},
        {"  ", true},
        {"https://api.example.test/v1", true},
        {" HTTPS://api.example.test/v1 ", true},
        {"http://127.0.0.1:8080/v1", true},
        {"http://127.1.2.3/v1", true},
        {"http://localhost:9/v1", true},
        {"http://[::1]:8080/v1", true},
        {"http://api.example.test/v1", false},
        {"http://127.0.0.1.evil.test/v1", false},
        {"http://localhost.evil.test/v1", false},
        {"http://user@127.0.0.1/v1", false},
        {"http://128.0.0.1/v1", false},
        {"http://127.0.0.256/v1", false},
        {"http://[::2]/v1", false},
        {"ftp://127.0.0.1/v1", false},
        {"https://", false},
        {"api.example.test/v1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(cloud::check_cloud_base(c.base).ok(), c.accepted);
    }
}

TEST_F(CloudSettingsTest, a_refused_base_writes_nothing) {
    const Status saved = cloud::save_cloud_settings("byok", "http://api.example.test/v1", std::string("k"), "m");
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("https://"), std::string::npos);
    EXPECT_FALSE(fs::exists(config::config_file_path()));
}
