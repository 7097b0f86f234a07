// Which embedded file answers a request, and that what is served is the file as built.
#include <brotli/encode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/asset_lookup.h"
#include "shell/embedded_assets.h"

namespace {

namespace fs = std::filesystem;
using voxloom::shell::brotli_decode;
using voxloom::shell::EmbeddedAsset;
using voxloom::shell::find_asset;

// Compresses bytes with Brotli into a buffer of the encoder's worst-case size plus slack, then
// shrinks it to the size written. A failed compression is recorded as a test failure, not thrown.
std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                      reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                                      reinterpret_cast<uint8_t*>(out.data())));
    out.resize(size);
    return out;
}

// Short binary image bytes, used where the compressed form need not be smaller than the file.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8);

// A page folder of its own: files and their compressed forms.
class FakePage {
public:
    // Stores only the compressed form, like the embedded table, so every lookup has to decode.
    void add(std::string key, std::string bytes) {
        stored_.push_back({std::move(key), compress(bytes)});
    }
    // Builds a new table from the stored keys and compressed bytes on each call.
    std::vector<EmbeddedAsset> table() const {
        std::vector<EmbeddedAsset> table;
        for (const auto& [key, packed] : stored_) table.push_back({key, packed});
        return table;
    }

private:
    std::vector<std::pair<std::string, std::string>> stored_;
};

// find_asset falls back to /index.html for the empty path, the root, and any path with no file,
// including one that differs only in letter case. /docs and /guide map to docs.html and
// guide/index.html, and %20 is decoded before matching. is_page is true only for HTML results. The
// .bin file still gets image/png, so here the type comes from the content, not the name.
TEST(asset_lookup, request_paths_find_their_file_or_the_page) {
    FakePage page;
    page.add("/index.html", "<!doctype html><p>page</p>");
    page.add("/assets/app.css", "body{}");
    page.add("/assets/js/app.js", "init();");
    page.add("/assets/a b.js", "spaced();");
    page.add("/docs.html", "<p>docs</p>");
    page.add("/guide/index.html", "<p>guide</p>");
    page.add("/assets/logo.svg", "<svg/>");
    page.add("/assets/daxo-icon-32.png", kPng);
    page.add("/assets/icon.bin", kPng);
    page.add("/AGENT.md", "# manual");
    const auto table = page.table();

    struct Case {
        const char* path;
        const char* key;
        const char* content_type;
        bool is_page;
    };
    const Case cases[] = {
        {"/", "/index.html", "text/html; charset=utf-8", true},
        {"", "/index.html", "text/html; charset=utf-8", true},
        {"/index.html", "/index.html", "text/html; charset=utf-8", true},
        {"/no/such/file.js", "/index.html", "text/html; charset=utf-8", true},
        {"/assets/app.css", "/assets/app.css", "text/css; charset=utf-8", false},
        {"/assets/js/app.js", "/assets/js/app.js", "text/javascript; charset=utf-8", false},
        {"/assets/a%20b.js", "/assets/a b.js", "text/javascript; charset=utf-8", false},
        {"/docs", "/docs.html", "text/html; charset=utf-8", true},
        {"/guide", "/guide/index.html", "text/html; charset=utf-8", true},
        {"/guide/", "/guide/index.html", "text/html; charset=utf-8", true},
        {"/assets/logo.svg", "/assets/logo.svg", "image/svg+xml", false},
        {"/assets/daxo-icon-32.png", "/assets/daxo-icon-32.png", "image/png", false},
        {"/assets/icon.bin", "/assets/icon.bin", "image/png", false},
        {"/AGENT.md", "/AGENT.md", "text/markdown; charset=utf-8", false},
        {"/ASSETS/APP.CSS", "/index.html", "text/html; charset=utf-8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // ok() reports a decoding failure and an empty optional means no match, so both are
        // asserted before any field is read.
        auto found = find_asset(table, c.path);
        ASSERT_TRUE(found.ok()) << found.error();
        ASSERT_TRUE(found.value().has_value());
        EXPECT_EQ(found.value()->key, c.key);
        EXPECT_EQ(found.value()->content_type, c.content_type);
        EXPECT_EQ(found.value()->is_page, c.is_page);
    }
}

TEST(asset_lookup, served_bytes_are_the_file_even_when_compression_grows_it) {
    FakePage page;
    page.add("/index.html", "<p>x</p>");
    page.add("/assets/daxo-icon-32.png", kPng);
    auto found = find_asset(page.table(), "/assets/daxo-icon-32.png");
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->bytes, kPng);
}

// With no /index.html in the table the fallback has nothing to return, so the result is ok but
// empty.
TEST(asset_lookup, without_the_page_an_unknown_path_finds_nothing) {
    FakePage page;
    page.add("/assets/app.css", "body{}");
    auto found = find_asset(page.table(), "/index.html");
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found.value().has_value());
}

// Each damaged stream must fail brotli_decode, and find_asset must report the error instead of
// serving a page, even for the root. Bytes after a complete stream also count as damage.
TEST(asset_lookup, damaged_streams_are_errors_not_pages) {
    const std::string packed = compress(std::string(5000, 'a') + "tail");
    struct Case {
        const char* label;
        std::string stream;
    };
    const Case cases[] = {
        {"cut short", packed.substr(0, packed.size() / 2)},
        {"bytes after the end", packed + "junk"},
        {"not brotli", std::string("\xff\xff\xff\xff\xff\xff", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(brotli_decode(c.stream).ok());
        const EmbeddedAsset table[] = {{"/index.html", c.stream}};
        EXPECT_FALSE(find_asset(table, "/").ok());
    }
    auto whole = brotli_decode(packed);
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_EQ(whole.value(), std::string(5000, 'a') + "tail");
}

// Reads the whole file in binary mode, so the comparison is byte for byte with no newline
// translation.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The program carries the staged page: every file of it, byte for byte, and nothing else.
TEST(asset_lookup, the_program_embeds_the_staged_page_byte_for_byte) {
    const fs::path page_dir = VOXLOOM_EMBEDDED_PAGE_DIR;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(page_dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), page_dir).generic_string();
        // Files anywhere under a dot-named path part, BRIDGE.md and the assets/js/src tree are
        // left out of the expected set, so the program must leave them out too. The size check
        // catches any extra embedded entry.
        if (relative.starts_with(".") || relative.find("/.") != std::string::npos) continue;
        if (relative == "BRIDGE.md" || relative.starts_with("assets/js/src/")) continue;
        files.push_back("/" + relative);
    }
    ASSERT_FALSE(files.empty()) << "no page staged in " << page_dir;
    const auto table = voxloom::shell::embedded_assets();
    EXPECT_EQ(table.size(), files.size());
    for (const std::string& key : files) {
        SCOPED_TRACE(key);
        // Each expected file must be found under its own key; a fallback to the page would fail
        // the key check.
        auto found = find_asset(table, key);
        ASSERT_TRUE(found.ok()) << found.error();
        ASSERT_TRUE(found.value().has_value());
        EXPECT_EQ(found.value()->key, key);
        EXPECT_EQ(found.value()->bytes, read_bytes(page_dir / key.substr(1)));
    }
}

// The program carries the console program's manual beside the page: served as Markdown,
// byte for byte the manual of the source tree, with both halves' sections in order.
TEST(asset_lookup, the_program_serves_the_console_manual) {
    auto found = find_asset(voxloom::shell::embedded_assets(), "/AGENT.md");
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->key, "/AGENT.md");
    EXPECT_EQ(found.value()->content_type, "text/markdown; charset=utf-8");
    EXPECT_FALSE(found.value()->is_page);
    const std::string manual = found.value()->bytes;
    EXPECT_EQ(manual, read_bytes(VOXLOOM_MANUAL_FILE));

    const std::vector<std::vector<std::string>> halves = {
        {"# 命令行\n", "## 快速开始\n", "## 验证安装\n", "## 命令参考\n", "## 模型管理\n", "## 退出码\n",
         "## 给代理的建议用法\n", "## 故障排查\n", "## 能力与局限\n"},
        {"# Command Line\n", "## Quick start\n", "## Verify the installation\n", "## Command reference\n",
         "## Model management\n", "## Exit codes\n", "## Recommended agent usage\n", "## Troubleshooting\n",
         "## Capabilities and limits\n"},
    };
    // Each heading is searched from just past the previous match and must follow a newline, so the
    // nine sections of each half stay in order and the first half comes before the second. The
    // very first heading therefore cannot sit at the start of the file.
    std::size_t at = 0;
    for (const auto& headings : halves) {
        for (const std::string& heading : headings) {
            SCOPED_TRACE(heading);
            const std::size_t found_at = manual.find("\n" + heading, at);
            ASSERT_NE(found_at, std::string::npos);
            at = found_at + 1;
        }
    }
}

}  // namespace
