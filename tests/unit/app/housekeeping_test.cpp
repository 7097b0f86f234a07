// Housekeeping: sizes and time texts, the hardware summary, the temporary folders, the
// page's diagnostics line, the diagnostics bundle's masking, and launcher repair.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/core/temp_folders.h"
#include "app/core/temp_in_use.h"
#include "app/support/diagnostics_bundle.h"
#include "app/support/frontend_diag.h"
#include "app/support/hardware_summary.h"
#include "app/support/housekeeping_text.h"
#include "app/support/launcher_repair.h"
#include "app/support/logs_folder.h"
#include "app/support/temp_files.h"
#include "common/known_folders.h"
#include "common/logging.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxloom::Json;
using namespace voxloom::app;

TEST(housekeeping_text, human_size_table) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {{0, "0 B"},
                          {1023, "1023 B"},
                          {1024, "1.00 KB"},
                          {1536, "1.50 KB"},
                          {1048576, "1.00 MB"},
                          {3ULL << 30, "3.00 GB"},
                          {1024ULL << 40, "1024.00 TB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(human_size(c.bytes), c.text);
    }
}

TEST(housekeeping_text, timestamps_in_utc) {
    EXPECT_EQ(format_timestamp(0), "1970-01-01 00:00:00Z");
    EXPECT_EQ(compact_timestamp(0), "19700101000000");
    EXPECT_EQ(format_timestamp(-5), "1970-01-01 00:00:00Z");  // a clock before the epoch
    EXPECT_EQ(format_timestamp(1765584000 + 3661), "2025-12-13 01:01:01Z");
    EXPECT_EQ(compact_timestamp(1765584000 + 3661), "20251213010101");
}

TEST(housekeeping_text, regular_files_only_with_a_cap) {
    vt::TempDir dir;
    vt::write_file(dir / "log", "one\ntwo\nthree\n");
    EXPECT_EQ(read_regular_tail(dir / "log", 100).value(), "one\ntwo\nthree\n");
    // Cut: the half line at the start is dropped.
    EXPECT_EQ(read_regular_tail(dir / "log", 8).value(), "three\n");
    fs::create_symlink(dir / "log", dir / "link");
    EXPECT_FALSE(read_regular_tail(dir / "link", 100).ok());
    EXPECT_FALSE(read_regular_tail(dir.path(), 100).ok());
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_regular_tail(dir / "fifo", 100).ok());  // refused without waiting for a writer
}

TEST(hardware_summary, cache_cases) {
    vt::TempDir dir;
    const fs::path cache = dir / "hw_cache.json";
    EXPECT_EQ(hardware_summary_from(cache), Json({{"ok", false}}));
    struct Case {
        const char* content;
        Json expected;
    };
    const Json defaults = {{"ok", true},         {"cpu_name", ""},       {"cpu_cores", 0},  {"ram_gb", 0.0},
                           {"gpu_name", ""},     {"gpu_vram_mb", 0},     {"providers", Json::array()},
                           {"has_dml", false},   {"has_vulkan", false}};
    Json some = defaults;
    some["ram_gb"] = 15.7;
    some["cpu_name"] = "x";
    some["cpu_cores"] = "eight";
    const Case cases[] = {
        {R"({"profile": null})", {{"ok", false}}},
        {"not json", {{"ok", false}}},
        {R"({"profile": {}})", defaults},
        {R"({"profile": 5})", defaults},
        {R"({"profile": {"ram_total_gb": 15.7, "cpu_name": "x", "cpu_cores": "eight", "other": 1}})", some},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        vt::write_file(cache, c.content);
        EXPECT_EQ(hardware_summary_from(cache), c.expected);
    }
}

TEST(temp_files, usage_and_cleaning_spare_links_and_work_in_use) {
    vt::TempDir dir;
    const TempWorkDirs folders = {dir / "voxloom", dir / "voxloom_ocr", dir / "voxloom_online_audio"};
    const Json empty = temp_usage(folders);
    EXPECT_EQ(empty["bytes"], 0);
    EXPECT_EQ(empty["human"], "0 B");
    EXPECT_EQ(empty["path"], folders[0].string() + "; " + folders[1].string() + "; " + folders[2].string());
    Json nothing = clean_temp_files_in(folders);
    EXPECT_EQ(nothing, Json({{"ok", true}, {"freed_bytes", 0}, {"freed_human", "0 B"}, {"removed", 0}, {"skipped", 0}}));

    // Outside the work folders: a file a link points at, which must survive.
    vt::write_file(dir / "keep/precious.txt", "precious");
    vt::write_file(folders[0] / "upload.wav", std::string(2000, 'a'));
    vt::write_file(folders[0] / "growing.wav.part", "partial");
    vt::write_file(folders[1] / "run/a.md", "1");
    vt::write_file(folders[1] / "run/b.md", "22");
    vt::write_file(folders[1] / "run/c.md", "333");
    fs::create_directory_symlink(dir / "keep", folders[1] / "link-to-keep");
    // What a failed audio-only link download left, and one still running.
    vt::write_file(folders[2] / "talk-1734048000/talk.mp3", std::string(1000, 'm'));
    vt::write_file(folders[2] / "next-1734048100/next.mp3.part", "partial");
    const Json usage = temp_usage(folders);
    EXPECT_EQ(usage["files"], 8);  // the link's target folder is measured through it (1 file)

    const TempPathHold open_upload(folders[0] / "growing.wav.part");
    const TempPathHold running_download(folders[2] / "next-1734048100");
    const Json cleaned = clean_temp_files_in(folders);
    EXPECT_EQ(cleaned["removed"], 4);  // upload.wav, run/, the link itself, the failed download's folder
    EXPECT_EQ(cleaned["skipped"], 2);  // the open upload, the running download
    EXPECT_FALSE(fs::exists(folders[2] / "talk-1734048000"));
    EXPECT_TRUE(fs::exists(folders[2] / "next-1734048100/next.mp3.part"));
    EXPECT_TRUE(fs::exists(folders[0] / "growing.wav.part"));
    EXPECT_FALSE(fs::exists(folders[0] / "upload.wav"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders[1] / "link-to-keep")));
    EXPECT_EQ(vt::read_file(dir / "keep/precious.txt"), "precious");
    EXPECT_GE(cleaned["freed_bytes"].get<std::uint64_t>(), 3006u);
}

// TMPDIR names a file, so no private temporary folder can be had: nothing of the program's
// turns to the shared temporary folder instead, where another user may have made its names.
TEST(temp_files, without_a_private_temporary_folder_nothing_goes_to_a_shared_one) {
    vt::FakeHome home;
    const fs::path not_a_folder = home.tmp() / "not a folder";
    vt::write_file(not_a_folder, "x");
    home.env().set("TMPDIR", not_a_folder.string());
    ASSERT_FALSE(voxloom::folders::private_temp().ok());

    EXPECT_FALSE(online_audio_root().ok());
    for (const fs::path& folder : temp_work_dirs()) EXPECT_TRUE(folder.empty()) << folder;
    EXPECT_EQ(get_temp_usage()["files"], 0);
    EXPECT_EQ(clean_temp_files()["removed"], 0);
}

TEST(frontend_diag, cut_to_2000_characters_and_kept_on_one_line) {
    const std::string chinese = [] {
        std::string s;
        for (int i = 0; i < 2500; ++i) s += "中";
        return s;
    }();
    const std::string line = frontend_diag_line(std::string(300, 't'), chinese);
    EXPECT_EQ(line, "[FrontendDiag][" + std::string(300, 't') + "] " + chinese.substr(0, 6000));
    EXPECT_EQ(frontend_diag_line("a\nb", "x\r\n[2026-01-01][00:00:00][ERROR][app_lib] forged"),
              "[FrontendDiag][a\\nb] x\\r\\n[2026-01-01][00:00:00][ERROR][app_lib] forged");
    EXPECT_EQ(frontend_diag_line("t\tab", "\x1b]0;title\x07\x1b[31mred\u0085"),
              "[FrontendDiag][t\\tab] \\x1b]0;title\\x07\\x1b[31mred\\u0085");
    voxloom::log::Capture capture;
    frontend_diag("startup-report", "{\"ok\":true}");
    EXPECT_EQ(capture.count(voxloom::log::Level::Info, "[FrontendDiag][startup-report] {\"ok\":true}"), 1u);
}

TEST(diagnostics_bundle, config_lines_table) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"  \"cloud_byok_key\": \"sk-abc123\",", "\"cloud_byok_key\": \"***\""},
        {"  \"save_path\": \"/home/u/Keyboard\",", "\"save_path\": \"***\""},
        {"  \"cloud_mode\": \"relay\"", "\"cloud_mode\": \"***\""},
        {"  \"mirror\": \"https://api.example.com/v1\",", "  \"mirror\": \"(链接已隐藏)\","},
        {"  \"cloud_byok_base\": \"https://api.example.com/v1\",", "\"cloud_byok_base\": \"***\""},
        {"  \"models_root\": \"/m\"", "  \"models_root\": \"/m\""},
        {"{\n  \"a\": 1\n}", "{\n  \"a\": 1\n}"},
        {"DEVICE", "\"DEVICE\": \"***\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redact_config_lines(c.input), c.output);
    }
}

TEST(diagnostics_bundle, text_redaction_table) {
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"see https://x.example/a?b=1, then", "see (链接已隐藏), then"},
        {"HTTPS://X.EXAMPLE stays", "HTTPS://X.EXAMPLE stays"},
        {"key=sk-AbC_12-x rest", "key=*** rest"},
        {"mask-thing", "ma***"},  // "sk-" inside a word: the rest of the word goes
        {"id AKIAIOSFODNN7EXAMPLE.", "id ***."},
        {"\"http://a\"", "\"(链接已隐藏)\""},
        {"中文 http://例子.cn/路径 后", "中文 (链接已隐藏) 后"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redact_secrets_in_text(c.input), c.output);
        EXPECT_EQ(redact_secrets_in_text(redact_secrets_in_text(c.input)), redact_secrets_in_text(c.input));
    }
    EXPECT_EQ(mask_values("token vxo-1234abcd in a log line, and vxo-1234abcd again", {"vxo-1234abcd", "ab"}),
              "token *** in a log line, and *** again");
    // Parts of a key a service echoed: its middle, or pieces split by markup.
    EXPECT_EQ(mask_values("key ...-1234ab... and <b>vxo-12</b>34abcd, pin 9876", {"vxo-1234abcd", "9876"}),
              "key ...***... and <b>***</b>***, pin ***");
}

TEST(diagnostics_bundle, home_folder_masking_table) {
    struct Case {
        const char* home;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"/home/ann", "saved to /home/ann/Downloads/a.srt", "saved to ~/Downloads/a.srt"},
        {"/home/ann/", "\"save_path\": \"/home/ann\"", "\"save_path\": \"~\""},
        {"/home/ann", "/home/anne/x, /home/ann.bak, /mnt/home/ann/y and (/home/ann)", "/home/anne/x, /home/ann.bak, /mnt/home/ann/y and (~)"},
        {"/home/ann", "模型根: /home/ann/模型 (12 MB)", "模型根: ~/模型 (12 MB)"},
        {"/", "/usr/bin", "/usr/bin"},
        {"", "/home/ann/x", "/home/ann/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " | " + c.input);
        EXPECT_EQ(mask_home(c.input, c.home), c.output);
        EXPECT_EQ(mask_home(mask_home(c.input, c.home), c.home), c.output);
    }
}

TEST(diagnostics_bundle, every_stored_secret_is_masked_and_the_file_is_private) {
    vt::FakeHome home;
    const fs::path app = home.config() / "com.voxloom.app";
    vt::write_file(app / "config.json",
                   "{\n  \"cloud_byok_key\": \"QWERTY-secret-9876\",\n  \"device_id\": \"vxo-00ff00ff\",\n  \"save_path\": "
                   "\"/tmp\"\n}");
    vt::write_file(app / "network.json", R"({"mode": "custom", "url": "http://bob:hunter22@proxy.example:8080"})");
    BundleFacts facts = gather_bundle_facts();
    // The log tail carries the secrets in free text, as a careless log line would.
    vt::write_file(facts.program_log, "line one\nsent QWERTY-secret-9876 for vxo-00ff00ff via bob:hunter22\n"
                                      "saved " + (home.home() / "Downloads/talk.srt").string() + "\n");
    const std::string text = bundle_text(facts);
    for (const char* secret : {"QWERTY-secret-9876", "vxo-00ff00ff", "hunter22", "bob:"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    EXPECT_EQ(text.find(home.home().string()), std::string::npos) << text;
    EXPECT_NE(text.find("saved ~/Downloads/talk.srt"), std::string::npos) << text;
    EXPECT_NE(text.find("line one"), std::string::npos);
    EXPECT_NE(text.find("网络出口: custom\n"), std::string::npos);
    EXPECT_NE(text.find("(没有引擎日志)"), std::string::npos);
    EXPECT_EQ(facts.engine_logs, home.data() / "com.voxloom.app/logs/engine");
    vt::write_file(facts.engine_logs / "ocr_error.log", "an engine failure\n");
    EXPECT_NE(bundle_text(facts).find("（ocr_error.log）\nan engine failure"), std::string::npos);
    EXPECT_TRUE(text.starts_with("Voxloom 诊断包 / diagnostics bundle\n" + std::string(40, '=') + "\n生成时间(UTC): "));

    auto written = write_bundle(facts, home.home() / "Downloads");
    ASSERT_TRUE(written.ok()) << written.error();
    const fs::path file = written.value()["path"].get<std::string>();
    EXPECT_TRUE(file.filename().string().starts_with("Voxloom-diagnostics-"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(written.value()["bytes"].get<std::uint64_t>(), fs::file_size(file));
}

// Whether `text` holds 8 characters in a row of `secret`.
bool shows_part_of(const std::string& text, const std::string& secret) {
    for (std::size_t at = 0; at + 8 <= secret.size(); ++at)
        if (text.find(secret.substr(at, 8)) != std::string::npos) return true;
    return false;
}

// Every key the program knows, from whichever source, is masked in the bundle: each is
// planted in the program log, the engine log and the configuration, whole and in part.
TEST(diagnostics_bundle, no_key_shows_whatever_its_source) {
    vt::FakeHome home;
    const fs::path app = home.config() / "com.voxloom.app";
    struct Source {
        const char* name;
        std::string key;
    };
    const Source sources[] = {
        {"config key", "Xq7c2M9e0Zr4Lk1Pw8Ys5Dn3Hv6Bt2Gj9Fa0"},
        {"config device id", "vxo-3f1e9a7c5b2d4e6f8a0b1c2d3e4f5a6b"},
        {"config base password", "Pw0rdInTheBase8842"},
        {"environment key", "Kc8Vb2Nm4Qw6Er0Ty1Ui3Op5As7Df9Gh2Jk"},
        {"key file", "Zt4Rg9Hb1Nc6Mu3Yk8Pl0Wq5Ex2Sa7Dv4Fj1Io"},
        {"serve API key", "serve-Lm3Kn8Bv1Cx6Za9Qs2Wd5Ef0Rg"},
        {"relay device id", "vxo-9c8b7a6f5e4d3c2b1a0f9e8d7c6b5a4f"},
        {"proxy password of the environment", "Pa/ss:w@rd%Proxy7731Zq"},
        {"cloud base password of the environment", "BasePass5519Kw"},
        {"mirror password", "MirrorPass2284Hx"},
        {"network.json proxy password", "N/w:Net6640Rt@x"},
        {"proxy user of the environment", "us@er:Proxy5512Kd"},
    };
    // An address carries a user or password with marks of its own percent-encoded; the
    // programs that use it write it out decoded.
    const auto encoded = [](const std::string& value) {
        std::string out;
        for (unsigned char c : value) {
            if (std::isalnum(c) || std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos) {
                out += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    vt::write_file(app / "config.json", "{\n  \"cloud_byok_base\": \"https://me:" + sources[2].key +
                                             "@own.example/v1\",\n  \"cloud_byok_key\": \"" + sources[0].key +
                                             "\",\n  \"device_id\": \"" + sources[1].key + "\"\n}");
    vt::write_file(app / "network.json",
                   R"({"mode": "custom", "url": "http://net:)" + encoded(sources[10].key) + R"(@proxy.example:8080"})");
    const fs::path key_file = home.home() / "cloud.key";
    vt::write_file(key_file, "  " + sources[4].key + "\n");
    home.env().set("VOXLOOM_CLOUD_KEY", sources[3].key);
    home.env().set("VOXLOOM_CLOUD_KEY_FILE", key_file.string());
    home.env().set("VOXL_API_KEY", sources[5].key);
    home.env().set("VOXLOOM_CLOUD_DEVICE_ID", sources[6].key);
    home.env().set("HTTPS_PROXY", "http://" + encoded(sources[11].key) + ":" + encoded(sources[7].key) + "@proxy.example:3128");
    home.env().set("VOXLOOM_CLOUD_BASE", "https://cb:" + sources[8].key + "@cloud.example/v1");
    home.env().set("VOXLOOM_MODEL_MIRROR", "https://mm:" + sources[9].key + "@mirror.example/models");

    BundleFacts facts = gather_bundle_facts();
    std::string log;
    for (const Source& source : sources) {
        // Whole, inside a longer word, after a colon, and a service's echo of its first 12 characters.
        log += std::string("sent ") + source.name + " " + source.key + " and x" + source.key + "y, auth:" + source.key +
               " echoed " + source.key.substr(0, 12) + "... as in its address " + encoded(source.key) + "\n";
    }
    vt::write_file(facts.program_log, log);
    vt::write_file(facts.engine_logs / "translation.log", log);
    const std::string text = bundle_text(facts);
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        EXPECT_FALSE(shows_part_of(text, source.key)) << text;
        EXPECT_FALSE(shows_part_of(text, encoded(source.key))) << text;
    }
    EXPECT_NE(text.find("sent key file *** and x***y"), std::string::npos) << text;
}

TEST(logs_folder, the_opener_outcome_is_reported_with_the_path) {
    vt::FakeHome home;
    struct Case {
        const char* opener;
        bool ok;
        const char* error_part;  // in the error text when not ok
    };
    const Case cases[] = {
        {"/bin/true", true, ""},
        {"/bin/false", false, "/bin/false: exit code 1"},
        {"/nonexistent/opener", false, "打开日志目录失败: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        // These openers end at once; the window only has to outlast their start.
        const auto reply = open_logs_folder(c.opener, std::chrono::minutes(2));
        ASSERT_TRUE(reply.ok()) << reply.error();
        const Json& json = reply.value();
        EXPECT_EQ(json["ok"], c.ok) << json.dump();
        EXPECT_EQ(json["path"], logs_dir().string());
        if (!c.ok) {
            EXPECT_NE(json["error"].get<std::string>().find(c.error_part), std::string::npos) << json.dump();
        }
    }
}

TEST(logs_folder, an_opener_that_stays_running_gets_its_answer_while_it_runs) {
    // A file manager started as the opener stays open: the answer must not wait for its end.
    // This one ends when the test releases it, or by itself some seconds after its start.
    vt::FakeHome home;
    vt::TempDir dir;
    const fs::path opener = dir / "stays-open";
    vt::write_file(opener, "#!/bin/sh\n"
                           "end=$(( $(date +%s) + 8 ))\n"
                           "while [ ! -e '" + (dir / "release").string() + "' ] && [ $(date +%s) -lt $end ]; do\n"
                           "  sleep 0.1\n"
                           "done\n"
                           ": > '" + (dir / "ended").string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    const auto reply = open_logs_folder(opener.string());
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value()["ok"], true) << reply.value().dump();
    EXPECT_FALSE(fs::exists(dir / "ended")) << "the answer waited for the opener's end";
    vt::write_file(dir / "release", "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "ended") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(dir / "ended"));
}

TEST(launcher_repair, entries_table) {
    const fs::path program = "/opt/new tree/Voxloom";
    const std::string icon = "Icon=/opt/new tree/share/icons/hicolor/256x256/apps/com.voxloom.app.png";
    struct Case {
        std::string input;
        std::optional<std::string> output;  // nothing: left alone
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=/old/Voxloom %F\nTryExec=/old/Voxloom\nPath=/old\nIcon=/old/voxloom.png\n",
         "[Desktop Entry]\nExec=\"/opt/new tree/Voxloom\" %F\nTryExec=/opt/new tree/Voxloom\nPath=/opt/new tree\n" + icon +
             "\n"},
        {"[Desktop Entry]\nExec=\"/old dir/Voxloom\"\nName=Voxloom\n",
         "[Desktop Entry]\nExec=\"/opt/new tree/Voxloom\"\n" + icon + "\nName=Voxloom\n"},
        {"[Desktop Entry]\nExec=\"/opt/new tree/Voxloom\" %F\n", std::nullopt},  // already ours
        {"[Desktop Entry]\nExec=/usr/bin/other %F\nIcon=other\n", std::nullopt},
        {"[Desktop Entry]\nExec=/old/voxloom\n", std::nullopt},  // names are compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto repaired = repaired_desktop_entry(c.input, program);
        if (c.output)
            EXPECT_EQ(repaired.value_or("<left alone>"), *c.output);
        else
            EXPECT_FALSE(repaired.has_value()) << *repaired;
    }
}

TEST(launcher_repair, rewrites_own_files_only_never_through_links) {
    vt::TempDir dir;
    const fs::path apps = dir / "applications";
    const fs::path program = dir / "tree/Voxloom";
    vt::write_file(apps / "voxloom.desktop", "[Desktop Entry]\nExec=/old/Voxloom\n");
    vt::write_file(apps / "sub/other.desktop", "[Desktop Entry]\nExec=/old/Voxloom --x\n");
    vt::write_file(dir / "elsewhere.desktop", "[Desktop Entry]\nExec=/old/Voxloom\n");
    fs::create_symlink(dir / "elsewhere.desktop", apps / "linked.desktop");
    voxloom::log::Capture capture;
    const auto changed = repair_launchers({apps}, program);
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(vt::read_file(apps / "sub/other.desktop"), "[Desktop Entry]\nExec=\"" + program.string() + "\" --x\nIcon=" +
                                                             (dir / "tree/share/icons/hicolor/256x256/apps/com.voxloom.app.png").string() + "\n");
    EXPECT_EQ(vt::read_file(dir / "elsewhere.desktop"), "[Desktop Entry]\nExec=/old/Voxloom\n");
    EXPECT_TRUE(fs::is_symlink(apps / "linked.desktop"));
    EXPECT_EQ(capture.count(voxloom::log::Level::Info,
                            "[Voxloom] 已把旧快捷方式指向当前安装: " + (apps / "voxloom.desktop").string()),
              1u);
    // The test program runs from the build tree: no repair there.
    EXPECT_FALSE(running_from_release_tree());
}

// A launcher folder reached through another user's link, at it or above it, is neither
// walked nor written: the entries where the link leads stay as they are, and no menu entry
// is added there. (Planting as another user needs root, which CI is.)
TEST(launcher_repair, no_launcher_folder_is_reached_through_another_users_link) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's takes root to plant";
    vt::TempDir dir;
    const fs::path program = dir / "tree/Voxloom";
    const fs::path victim = dir / "victim";
    const std::string entry = "[Desktop Entry]\nExec=/old/Voxloom\n";
    vt::write_file(victim / "applications/voxloom.desktop", entry);
    fs::create_directories(dir / "data");
    fs::create_directory_symlink(victim / "applications", dir / "data" / "applications");
    fs::create_directory_symlink(victim, dir / "above");
    for (const fs::path& link : {dir / "data" / "applications", dir / "above"})
        ASSERT_EQ(::lchown(link.c_str(), 4343, 4343), 0);
    for (const fs::path& apps : {dir / "data" / "applications", dir / "above" / "applications"}) {
        SCOPED_TRACE(apps.string());
        EXPECT_TRUE(repair_launchers({apps}, program).empty());
        EXPECT_FALSE(write_menu_entry(apps, program).has_value());
        EXPECT_EQ(vt::read_file(victim / "applications/voxloom.desktop"), entry);
        EXPECT_FALSE(fs::exists(victim / "applications/com.voxloom.app.desktop"));
    }
}

// desktop-file-validate's output on `entry` (empty: nothing to say).
std::string validator_output(const fs::path& entry) {
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "desktop-file-validate cannot be started";
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != 0 && out.empty()) out = "desktop-file-validate ended with " + std::to_string(status);
    return out;
}

TEST(launcher_repair, the_first_start_adds_a_valid_menu_entry_once) {
    vt::TempDir dir;
    const fs::path apps = dir / "data/applications";  // not there yet
    const fs::path program = dir / "opt/Voxloom tree/Voxloom";
    voxloom::log::Capture capture;
    const mode_t old_mask = ::umask(027);  // the entry gets the mode any program gives a new file
    const auto written = write_menu_entry(apps, program);
    ::umask(old_mask);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, apps / "com.voxloom.app.desktop");
    const std::string text = vt::read_file(*written);
    EXPECT_NE(text.find("\nExec=\"" + program.string() + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" + (dir / "opt/Voxloom tree/share/icons/hicolor/256x256/apps/com.voxloom.app.png").string() +
                        "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(fs::status(*written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(validator_output(*written), "");
    EXPECT_EQ(capture.count(voxloom::log::Level::Info, "[Voxloom] 已添加菜单项: " + written->string()), 1u);

    // Written once: a second start, or an entry of the user's own that starts the program,
    // adds none; an entry repaired for this program is what the menu shows.
    EXPECT_FALSE(write_menu_entry(apps, program).has_value());
    fs::remove(*written);
    vt::write_file(apps / "mine/voxloom.desktop", "[Desktop Entry]\nExec=\"" + program.string() + "\" --x\n");
    EXPECT_FALSE(write_menu_entry(apps, program).has_value());
    fs::remove(apps / "mine/voxloom.desktop");
    vt::write_file(*written, "[Desktop Entry]\nType=Application\nName=Voxloom\nExec=/old/Voxloom\n");
    EXPECT_EQ(repair_launchers({apps}, program).size(), 1u);
    EXPECT_FALSE(write_menu_entry(apps, program).has_value());
    // An entry of another program under that name is not overwritten.
    vt::write_file(*written, "[Desktop Entry]\nExec=/usr/bin/other\n");
    EXPECT_FALSE(write_menu_entry(apps, program).has_value());
    EXPECT_EQ(vt::read_file(*written), "[Desktop Entry]\nExec=/usr/bin/other\n");
}

// The program GLib would start for `entry`: its Exec as a launcher reads it (field codes
// expanded, then split as a shell would), or a line saying why it could not.
std::string program_glib_starts(const fs::path& entry) {
    const std::string script =
        "import sys, gi; gi.require_version('Gio', '2.0'); from gi.repository import Gio, GLib\n"
        "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
        "if info is None: print('GLib refused the entry', end=''); sys.exit(0)\n"
        "ok, argv = GLib.shell_parse_argv(info.get_commandline().replace('%%', '%'))\n"
        "sys.stdout.write(argv[0])\n";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + entry.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "python3 cannot be started";
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(launcher_repair, a_tree_path_with_shell_and_entry_characters_is_started_as_it_is) {
    vt::TempDir dir;
    const fs::path apps = dir / "applications";
    const fs::path tree = dir / "tree $HOME \"q\" `b` back\\slash\nTerminal=true";
    const fs::path program = tree / "Voxloom";
    vt::write_file(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    const auto written = write_menu_entry(apps, program);
    ASSERT_TRUE(written.has_value());
    const std::string text = vt::read_file(*written);
    // The newline in the folder name adds no key of its own.
    EXPECT_EQ(text.find("\nTerminal=true"), std::string::npos) << text;
    EXPECT_EQ(validator_output(*written), "");
    EXPECT_EQ(program_glib_starts(*written), program.string()) << text;
    // Read back as the program it starts: a second start adds no entry.
    EXPECT_FALSE(write_menu_entry(apps, program).has_value());

    // A repair writes the same forms.
    vt::write_file(*written, "[Desktop Entry]\nType=Application\nName=Voxloom\nExec=/old/Voxloom\nTryExec=/old/Voxloom\n");
    ASSERT_EQ(repair_launchers({apps}, program).size(), 1u);
    EXPECT_EQ(program_glib_starts(*written), program.string()) << vt::read_file(*written);
}

TEST(launcher_repair, a_repaired_entry_passes_the_validator) {
    vt::TempDir dir;
    const fs::path apps = dir / "applications";
    const fs::path program = dir / "tree/Voxloom";
    vt::write_file(apps / "com.voxloom.app.desktop",
                   "[Desktop Entry]\nType=Application\nName=Voxloom\nExec=Voxloom %F\nIcon=com.voxloom.app\n"
                   "Terminal=false\nCategories=AudioVideo;Audio;\n");
    ASSERT_EQ(repair_launchers({apps}, program).size(), 1u);
    EXPECT_EQ(validator_output(apps / "com.voxloom.app.desktop"), "");
}

}  // namespace
