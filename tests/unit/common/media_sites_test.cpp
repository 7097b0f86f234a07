#include "common/media_sites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace voxloom;

TEST(media_sites, url_host_strips_scheme_user_port_and_path) {
    struct Case {
        const char* link;
        const char* host;
    };
    // The cases show the order of the cuts. Surrounding spaces and the scheme go first, along with
    // every leading slash. Next goes everything up to the last "@". Last goes anything from the
    // first ":", "/", "?" or "#". What is left is lowercased.
    const Case cases[] = {
        {"https://www.YouTube.com/watch?v=1", "www.youtube.com"},
        {"  http://user:pw@Example.org:8080/a  ", "example.org"},
        {"//cdn.example.org/x.mp4", "cdn.example.org"},
        {"////cdn.example.org", "cdn.example.org"},
        {"example.org/x", "example.org"},
        {"https://a.b?x=1", "a.b"},
        {"https://a.b#frag", "a.b"},
        {"https://a@b@c.example/x", "c.example"},
        {"https://[::1]:8080/", "["},  // cut at the first ":"
        {"https:///path", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(url_host(c.link), c.host);
    }
}

TEST(media_sites, lookup_by_domain_and_subdomain) {
    struct Case {
        const char* link;
        const char* key;  // nullptr: no site
    };
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=x", "youtube"},
        {"https://youtu.be/x", "youtube"},
        {"https://m.a.b.youtube.com/x", "youtube"},
        {"https://notyoutube.com/x", nullptr},
        {"https://youtube.com.evil.example/x", nullptr},
        {"//www.bilibili.com/video/BV1", "bilibili"},
        {"https://b23.tv/abc", "bilibili"},
        {"https://user@twitter.com:443/a", "x"},
        {"https://x.com/a", "x"},
        {"https://v.qq.com/x/cover", "qqvideo"},
        {"https://ok.ru/video/1", "ok"},
        {"https://archive.org/details/x", "archive"},
        {"https://music.163.com/#/song?id=1", "netease_music"},
        {"https://163.com/", nullptr},
        {"https://example.org/", nullptr},
        {"", nullptr},
        {"https://:443/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto site = lookup_site(c.link);
        if (c.key == nullptr) {
            EXPECT_FALSE(site.has_value());
        } else {
            ASSERT_TRUE(site.has_value());
            EXPECT_EQ(site->key, c.key);
        }
    }
}

TEST(media_sites, table_rows_are_well_formed) {
    const auto table = site_table();
    // The 46 rows here and the 80 domains counted below pin the whole table, so adding or removing
    // a row or a domain means updating both numbers.
    ASSERT_EQ(table.size(), 46u);
    EXPECT_EQ(table.front().key, "youtube");
    EXPECT_EQ(table[9].site_zh, "B站（哔哩哔哩）");
    EXPECT_EQ(table[5].site_en, "X (Twitter)");
    EXPECT_EQ(table.back().key, "archive");
    EXPECT_EQ(table[44].site_zh, table[44].site_en);

    std::set<std::string_view> keys;
    std::set<std::string_view> domains;
    std::size_t domain_count = 0;
    for (const SiteInfo& site : table) {
        SCOPED_TRACE(std::string(site.key));
        EXPECT_TRUE(keys.insert(site.key).second) << "duplicate key";
        EXPECT_GE(site.domains.size(), 1u);
        EXPECT_LE(site.domains.size(), 4u);
        for (std::string_view d : site.domains) {
            ++domain_count;
            EXPECT_TRUE(domains.insert(d).second) << "duplicate domain " << d;
            EXPECT_FALSE(d.starts_with('.'));
            // Each domain finds its own row (no earlier row shadows it).
            const auto found = lookup_site("https://" + std::string(d) + "/");
            ASSERT_TRUE(found.has_value()) << d;
            EXPECT_EQ(found->key, site.key) << d;
        }
    }
    EXPECT_EQ(domain_count, 80u);
}
