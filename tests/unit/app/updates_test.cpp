// Updates: version comparison, the start-up check's times, minisign signatures checked
// with libsodium, the manifest, the script check's replies, and the staged install.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/recording_host.h"
#include "app/updates/minisign.h"
#include "app/updates/install_leftovers.h"
#include "app/updates/install_policy.h"
#include "app/updates/release_install.h"
#include "app/updates/release_unpack.h"
#include "app/updates/update_commands.h"
#include "app/updates/update_manifest.h"
#include "app/updates/update_version.h"
#include "app/updates/updater.h"
#include "common/base64.h"
#include "common/files.h"
#include "common/logging.h"
#include "common/process/running_programs.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxloom::Json;
using namespace voxloom::app;

TEST(update_version, comparison_table) {
    struct Case {
        const char* candidate;
        const char* reference;
        bool newer;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", false},  {"1.2.0", "1.2", false}, {"1.10", "1.9", true},  {"v1.3", "1.2", false},
        {"1.2.3-beta", "1.2.2", false}, {" 2 .0", "1.9", true}, {"+2.0", "1.9", true}, {"0.1.26", "0.1.25", true},
        {"0.1.24", "0.1.25", false}, {"", "0", false}, {"1..1", "1.0.0", true}, {"18446744073709551616", "1", false},
        {"18446744073709551615", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " vs " + c.reference);
        EXPECT_EQ(is_newer_version(c.candidate, c.reference), c.newer);
    }
}

TEST(startup_update_check, last_check_times) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {R"({"last_check_ms":1000})", 1000}, {R"({"last_check_ms":1.0})", std::nullopt},
        {R"({"last_check_ms":-5})", std::nullopt}, {R"({"last_check_ms":"1000"})", std::nullopt},
        {R"({})", std::nullopt}, {"nonsense", std::nullopt}, {R"([1000])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(last_check_ms(c.text), c.value);
    }
    const std::uint64_t now = 100'000'000'000;
    const std::uint64_t hour = 3'600'000;
    EXPECT_TRUE(skips_update_check(now - 11 * hour, now));
    EXPECT_FALSE(skips_update_check(now - 12 * hour, now));  // exactly the window: check
    EXPECT_FALSE(skips_update_check(now, now));              // now or in the future: check
    EXPECT_FALSE(skips_update_check(now + hour, now));
    EXPECT_FALSE(skips_update_check(std::nullopt, now));
}

// A build without an update server or key skips the start-up check with one log line,
// contacts nothing and still records the attempt.
TEST(startup_update_check, without_an_updater_it_logs_once_and_announces_nothing) {
    vt::TempDir dir;
    for (const auto& [endpoints, pubkey, reason] :
         {std::tuple{std::vector<std::string>{}, std::string("a key"), "no update server is configured in this build"},
          std::tuple{std::vector<std::string>{"https://127.0.0.1:9/latest.json"}, std::string(),
                     "no update key is configured in this build"}}) {
        SCOPED_TRACE(reason);
        UpdaterConfig config = builtin_updater_config();
        config.endpoints = endpoints;
        config.pubkey = pubkey;
        set_updater_config(config);
        const fs::path file = dir.path() / "update_check.json";
        fs::remove(file);
        RecordingHost host;
        voxloom::log::Capture capture;
        startup_update_check(host, file, StartupUpdateTiming{std::chrono::milliseconds(0)});
        EXPECT_EQ(capture.count(voxloom::log::Level::Info,
                                std::string("[update] 自动检查跳过（updater 不可用：") + reason + "）"),
                  1u);
        EXPECT_EQ(capture.records().size(), 1u);
        EXPECT_TRUE(host.records().empty());
        EXPECT_TRUE(last_check_ms(voxloom::files::read_all(file).value_or("")).has_value());
    }
    set_updater_config(builtin_updater_config());
}

TEST(check_update, script_answer_table) {
    struct Case {
        std::optional<Json> answer;
        Json reply;
    };
    const std::string v = "0.1.25";
    const Case cases[] = {
        {std::nullopt, {{"ok", false}, {"status", "unavailable"}, {"current", v}, {"error", "检查程序没有返回结果"}}},
        {Json{{"ok", true}},
         {{"ok", true}, {"status", "unavailable"}, {"current", v}, {"latest", ""}, {"notes", ""}, {"download", ""}}},
        {Json{{"ok", true}, {"latest", "0.1.25"}, {"notes", nullptr}},
         {{"ok", true}, {"status", "latest"}, {"current", v}, {"latest", v}, {"notes", nullptr}, {"download", ""}}},
        {Json{{"ok", true}, {"latest", "0.1.26"}, {"download", "https://d"}},
         {{"ok", true}, {"status", "update"}, {"current", v}, {"latest", "0.1.26"}, {"notes", ""}, {"download", "https://d"}}},
        {Json{{"ok", true}, {"latest", "0.1.24"}},
         {{"ok", true}, {"status", "latest"}, {"current", v}, {"latest", "0.1.24"}, {"notes", ""}, {"download", ""}}},
        {Json{{"ok", "true"}},
         {{"ok", false}, {"status", "unavailable"}, {"current", v}, {"reason", "network"}, {"error", ""}}},
        {Json{{"ok", false}, {"reason", "config"}, {"error", "x"}},
         {{"ok", false}, {"status", "unavailable"}, {"current", v}, {"reason", "config"}, {"error", "x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer->dump() : "nothing");
        EXPECT_EQ(check_update_reply(c.answer, v), c.reply);
    }
}

// A minisign key pair made with libsodium, and signatures in the minisign format.
struct TestKey {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    std::string id = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

    TestKey() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk, sk);
    }
    std::string setting() const {
        const std::string line = voxloom::base64::encode_standard("Ed" + id + std::string(reinterpret_cast<const char*>(pk), 32));
        return voxloom::base64::encode_standard("untrusted comment: minisign public key 0807060504030201\n" + line + "\n");
    }
    std::string sign(const std::string& message, bool prehashed, const std::string& comment) const {
        std::string input = message;
        if (prehashed) {
            unsigned char hash[64];
            crypto_generichash(hash, 64, reinterpret_cast<const unsigned char*>(message.data()), message.size(), nullptr, 0);
            input.assign(reinterpret_cast<const char*>(hash), 64);
        }
        unsigned char sig[64];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(input.data()), input.size(), sk);
        const std::string sig_bytes(reinterpret_cast<const char*>(sig), 64);
        const std::string global_input = sig_bytes + comment;
        unsigned char global[64];
        crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                             global_input.size(), sk);
        return "untrusted comment: signature from a test key\n" +
               voxloom::base64::encode_standard((prehashed ? "ED" : "Ed") + id + sig_bytes) + "\ntrusted comment: " +
               comment + "\n" + voxloom::base64::encode_standard(std::string(reinterpret_cast<const char*>(global), 64)) +
               "\n";
    }
};

TEST(minisign, both_kinds_verify_and_every_tampering_is_refused) {
    const TestKey key;
    const TestKey other;
    const std::string message = "the package bytes";
    const auto parsed_key = parse_minisign_key(key.setting());
    ASSERT_TRUE(parsed_key.ok()) << parsed_key.error();
    for (const bool prehashed : {false, true}) {
        SCOPED_TRACE(prehashed ? "prehashed" : "legacy");
        const std::string file = key.sign(message, prehashed, "version:1.0 platform:linux-x86_64");
        auto signature = parse_minisign_signature(file);
        ASSERT_TRUE(signature.ok()) << signature.error();
        EXPECT_EQ(signature.value().prehashed, prehashed);
        EXPECT_TRUE(verify_minisign_bytes(message, signature.value(), parsed_key.value()).ok());

        std::string flipped = message;
        flipped[3] ^= 1;
        EXPECT_EQ(verify_minisign_bytes(flipped, signature.value(), parsed_key.value()).error(),
                  "the package signature does not verify");
        auto other_key = parse_minisign_key(other.setting());
        auto other_id = other_key.value();
        other_id.key_id = parsed_key.value().key_id;  // same id, another key
        EXPECT_FALSE(verify_minisign_bytes(message, signature.value(), other_id).ok());
        auto altered = signature.value();
        altered.trusted_comment = "version:9.9 platform:linux-x86_64";
        EXPECT_EQ(verify_minisign_bytes(message, altered, parsed_key.value()).error(),
                  "the trusted comment's signature does not verify");
        auto foreign = signature.value();
        foreign.key_id[0] ^= 1;
        EXPECT_EQ(verify_minisign_bytes(message, foreign, parsed_key.value()).error(),
                  "the package was signed with another key");
    }
    // Strict forms: no missing global signature, no loose base64.
    const std::string good = key.sign(message, true, "c");
    EXPECT_FALSE(parse_minisign_signature(good.substr(0, good.rfind('\n', good.size() - 2) + 1)).ok());
    std::string loose = good;
    loose.insert(loose.find('\n') + 1, " ");
    EXPECT_FALSE(parse_minisign_signature(loose).ok());
    EXPECT_FALSE(parse_minisign_key("not base64!").ok());
    EXPECT_EQ(trusted_comment_field("timestamp:1 version:2.0 platform:linux-x86_64", "version"), "2.0");
    EXPECT_EQ(trusted_comment_field("xversion:2.0", "version"), std::nullopt);
}

TEST(update_manifest, forms) {
    const auto good = parse_update_manifest(
        R"({"version":"0.2.0","notes":"n","platforms":{"linux-x86_64":{"url":"https://h/p.tar.gz","signature":"s"}}})");
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good.value().version, "0.2.0");
    EXPECT_EQ(good.value().url, "https://h/p.tar.gz");
    for (const char* bad : {R"([])", R"({"platforms":{}})", R"({"version":"1","platforms":{"windows-x86_64":{}}})",
                            R"({"version":"1","platforms":{"linux-x86_64":{"url":"http://h/p","signature":"s"}}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_update_manifest(bad).ok());
    }
}

// Tarballs written with libarchive: each member a path, a type and content or a target.
struct Member {
    std::string path;
    mode_t type = AE_IFREG;
    std::string content;  // a link's target for AE_IFLNK
    mode_t mode = 0644;
    std::string hardlink{};
};

void write_tarball(const fs::path& file, const std::vector<Member>& members) {
    struct archive* out = archive_write_new();
    archive_write_add_filter_gzip(out);
    archive_write_set_format_pax_restricted(out);
    ASSERT_EQ(archive_write_open_filename(out, file.c_str()), ARCHIVE_OK);
    for (const Member& m : members) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, m.path.c_str());
        archive_entry_set_filetype(entry, m.type);
        archive_entry_set_perm(entry, m.mode);
        if (m.type == AE_IFLNK) archive_entry_set_symlink(entry, m.content.c_str());
        if (!m.hardlink.empty()) archive_entry_set_hardlink(entry, m.hardlink.c_str());
        if (m.type == AE_IFREG && m.hardlink.empty()) archive_entry_set_size(entry, static_cast<la_int64_t>(m.content.size()));
        archive_write_header(out, entry);
        if (m.type == AE_IFREG && m.hardlink.empty()) archive_write_data(out, m.content.data(), m.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(out);
    archive_write_free(out);
}

// Every file below a folder with its content (links as "-> target").
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[name] = vt::read_file(it->path());
        else
            files[name + "/"] = "";
    }
    return files;
}

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(release_install, unsafe_members_are_refused_and_nothing_is_kept) {
    vt::TempDir dir;
    struct Case {
        const char* what;
        std::vector<Member> members;
    };
    const Case cases[] = {
        {"absolute", {{"/etc/evil", AE_IFREG, "x"}}},
        {"dot-dot", {{"engine/../../evil", AE_IFREG, "x"}}},
        {"device", {{"dev", AE_IFCHR, ""}}},
        {"fifo", {{"pipe", AE_IFIFO, ""}}},
        {"setuid", {{"Voxloom", AE_IFREG, "x", 04755}}},
        {"setgid top folder", {{"./", AE_IFDIR, "", 02755}, {"VERSION", AE_IFREG, "x"}}},
        {"world-writable top folder", {{"./", AE_IFDIR, "", 0777}, {"VERSION", AE_IFREG, "x"}}},
        {"sticky world-writable top folder", {{"./", AE_IFDIR, "", 01777}, {"VERSION", AE_IFREG, "x"}}},
        {"group-writable folder", {{"engine/", AE_IFDIR, "", 0775}, {"engine/a.py", AE_IFREG, "x"}}},
        {"world-writable program", {{"Voxloom", AE_IFREG, "x", 0757}}},
        {"group-writable file", {{"VERSION", AE_IFREG, "x", 0664}}},
        {"link out", {{"engine/out", AE_IFLNK, "../../etc"}}},
        {"absolute link", {{"out", AE_IFLNK, "/etc"}}},
        {"below a link", {{"inner", AE_IFLNK, "engine"}, {"engine/", AE_IFDIR, ""}, {"inner/x", AE_IFREG, "x"}}},
        {"hard link", {{"a", AE_IFREG, "x"}, {"b", AE_IFREG, "", 0644, "a"}}},
        {"chain of links", {{"d/", AE_IFDIR, ""}, {"d/l1", AE_IFLNK, ".."}, {"escape", AE_IFLNK, "d/l1/.."}}},
        {"chain, later link first", {{"d/", AE_IFDIR, ""}, {"escape", AE_IFLNK, "d/l1/.."}, {"d/l1", AE_IFLNK, ".."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = dir / "a.tar.gz";
        write_tarball(archive, c.members);
        const fs::path into = dir / "into";
        fs::remove_all(into);
        fs::create_directory(into);
        const auto status = unpack_release(archive, into, 1 << 20);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(fs::exists(dir / "evil"));
        EXPECT_EQ(mode_of(into) & 07022, 0u) << std::oct << mode_of(into);
    }
    // A link that stays inside is fine (its own mode, 0777, means nothing); the cap holds.
    const fs::path archive = dir / "ok.tar.gz";
    write_tarball(archive, {{"engine/", AE_IFDIR, ""}, {"engine/a.py", AE_IFREG, "print(1)"},
                            {"a-link", AE_IFLNK, "engine/a.py", 0777}});
    fs::remove_all(dir / "into");
    fs::create_directory(dir / "into");
    EXPECT_TRUE(unpack_release(archive, dir / "into", 1 << 20).ok());
    EXPECT_EQ(vt::read_file(dir / "into/a-link"), "print(1)");
    fs::remove_all(dir / "into");
    fs::create_directory(dir / "into");
    EXPECT_FALSE(unpack_release(archive, dir / "into", 4).ok());
}

// A package cut short, or damaged where its compressed stream begins, is refused with a
// reason, never a crash (some of these failures come without a text from the library).
TEST(release_install, damaged_packages_are_refused) {
    vt::TempDir dir;
    std::string text;
    for (int i = 0; text.size() < 200000; ++i) text += std::to_string(i * 7919 % 10007) + (i % 13 ? " " : "\n");
    const fs::path good = dir / "good.tar.gz";
    write_tarball(good, {{"VERSION", AE_IFREG, "0.2.0\n"}, {"engine/big.txt", AE_IFREG, text}});
    const std::string bytes = vt::read_file(good);
    ASSERT_GT(bytes.size(), 1000u);
    struct Case {
        std::string what;
        std::string package;
    };
    std::vector<Case> cases = {{"cut short", bytes.substr(0, bytes.size() / 2)}, {"no trailer", bytes.substr(0, bytes.size() - 4)}};
    for (std::size_t at : {std::size_t{3}, std::size_t{12}, std::size_t{40}}) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
        cases.push_back({"byte " + std::to_string(at) + " changed", damaged});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path package = dir / "damaged.tar.gz";
        vt::write_file(package, c.package);
        fs::remove_all(dir / "into");
        fs::create_directory(dir / "into");
        const auto status = unpack_release(package, dir / "into", 1 << 20);
        ASSERT_FALSE(status.ok());
        EXPECT_FALSE(status.error().empty());
    }
}

fs::path make_release_tree(const fs::path& tree) {
    vt::write_file(tree / "VERSION", "0.1.25\n");
    vt::write_file(tree / "Voxloom", "old program");
    vt::write_file(tree / "engine/engine_server.py", "old engine");
    vt::write_file(tree / "engine/models/asr/model.bin", "model bytes");
    vt::write_file(tree / "engine/python_embedded/bin/python3", "runtime");
    return tree;
}

TEST(release_install, swaps_keeps_models_and_rolls_back_on_a_bad_package) {
    vt::TempDir dir;
    const fs::path tree = make_release_tree(dir / "Voxloom");
    const auto before = snapshot(tree);

    // A package whose VERSION does not match, then one without a program: refused, the
    // tree unchanged byte for byte and no staging folder left.
    const fs::path wrong = dir / "wrong.tar.gz";
    write_tarball(wrong, {{"VERSION", AE_IFREG, "0.1.24\n"}, {"Voxloom", AE_IFREG, "new"}});
    EXPECT_FALSE(install_release(tree, wrong, "0.2.0").ok());
    const fs::path empty = dir / "empty.tar.gz";
    write_tarball(empty, {{"VERSION", AE_IFREG, "0.2.0\n"}});
    EXPECT_FALSE(install_release(tree, empty, "0.2.0").ok());
    EXPECT_EQ(snapshot(tree), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);  // tree + 2 packages

    const fs::path good = dir / "good.tar.gz";
    write_tarball(good, {{"VERSION", AE_IFREG, "0.2.0\n"},
                         {"Voxloom", AE_IFREG, "new program", 0755},
                         {"engine/engine_server.py", AE_IFREG, "new engine"}});
    ASSERT_TRUE(install_release(tree, good, "0.2.0").ok());
    EXPECT_EQ(vt::read_file(tree / "Voxloom"), "new program");
    EXPECT_EQ(vt::read_file(tree / "VERSION"), "0.2.0\n");
    EXPECT_EQ(vt::read_file(tree / "engine/models/asr/model.bin"), "model bytes");
    EXPECT_EQ(vt::read_file(tree / "engine/python_embedded/bin/python3"), "runtime");
    // The old tree waits until the restarted program removes it.
    EXPECT_EQ(vt::read_file(previous_tree_path(tree) / "Voxloom"), "old program");
    remove_previous_tree(tree);
    EXPECT_FALSE(fs::exists(previous_tree_path(tree)));
}

// A program started from an old tree (here a copy of sleep) keeps it, with its files,
// until it ends, through later installs too; unused old trees go at the next clean-up.
TEST(release_install, an_old_tree_stays_while_a_program_runs_from_it) {
    vt::TempDir dir;
    const fs::path tree = make_release_tree(dir / "Voxloom");
    fs::copy_file("/bin/sleep", tree / "sleeper");
    const pid_t sleeper = ::fork();
    ASSERT_GE(sleeper, 0);
    if (sleeper == 0) {
        ::execl((tree / "sleeper").c_str(), "sleeper", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const fs::path exe_link = fs::path("/proc") / std::to_string(sleeper) / "exe";
    std::error_code ec;
    for (int i = 0; i < 3000 && fs::read_symlink(exe_link, ec).filename() != "sleeper"; ++i) ::usleep(10'000);
    const auto install = [&](const std::string& version) {
        const fs::path package = dir / (version + ".tar.gz");
        write_tarball(package, {{"VERSION", AE_IFREG, version + "\n"}, {"Voxloom", AE_IFREG, "program " + version, 0755}});
        return install_release(tree, package, version).ok();
    };
    const auto beside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().extension() != ".gz") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    ASSERT_TRUE(install("0.2.0"));
    remove_previous_tree(tree);
    EXPECT_EQ(beside(), (std::vector<std::string>{".Voxloom.previous", "Voxloom"}));
    EXPECT_EQ(fs::read_symlink(exe_link), fs::canonical(previous_tree_path(tree)) / "sleeper");
    EXPECT_EQ(vt::read_file(previous_tree_path(tree) / "engine/engine_server.py"), "old engine");

    // The next install sets the old tree in use aside under another name.
    ASSERT_TRUE(install("0.3.0"));
    EXPECT_EQ(beside(), (std::vector<std::string>{".Voxloom.previous", ".Voxloom.previous-1", "Voxloom"}));
    EXPECT_EQ(vt::read_file(previous_tree_path(tree) / "VERSION"), "0.2.0\n");
    EXPECT_EQ(vt::read_file(dir / ".Voxloom.previous-1/engine/engine_server.py"), "old engine");
    remove_previous_tree(tree);
    EXPECT_EQ(beside(), (std::vector<std::string>{".Voxloom.previous-1", "Voxloom"}));

    ::kill(sleeper, SIGKILL);
    ASSERT_EQ(::waitpid(sleeper, nullptr, 0), sleeper);
    remove_previous_tree(tree);
    EXPECT_EQ(beside(), std::vector<std::string>{"Voxloom"});
    EXPECT_EQ(vt::read_file(tree / "VERSION"), "0.3.0\n");
}

// A program of ours started from the old tree holds it, and the hold is seen where its
// executable is not: another user's /proc/PID/exe cannot be read (here the holder runs
// this test's program, which lies elsewhere).
TEST(release_install, an_old_tree_stays_while_it_is_held_by_a_program_of_any_user) {
    vt::TempDir dir;
    const fs::path tree = make_release_tree(dir / "Voxloom");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        voxloom::hold_folder_while_running(tree);
        (void)!::write(ready[1], "h", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_TRUE(voxloom::folder_held_by_a_program(tree));

    const fs::path package = dir / "new.tar.gz";
    write_tarball(package, {{"VERSION", AE_IFREG, "0.2.0\n"}, {"Voxloom", AE_IFREG, "new program", 0755}});
    ASSERT_TRUE(install_release(tree, package, "0.2.0").ok());
    EXPECT_FALSE(voxloom::folder_held_by_a_program(tree));  // the hold went with the old tree
    remove_previous_tree(tree);
    EXPECT_EQ(vt::read_file(previous_tree_path(tree) / "engine/engine_server.py"), "old engine");

    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_FALSE(voxloom::folder_held_by_a_program(previous_tree_path(tree)));
    remove_previous_tree(tree);
    EXPECT_FALSE(fs::exists(previous_tree_path(tree)));
}

// An install killed before any of its steps leaves a tree that runs, old or new, with its
// models and runtime; the next start removes the dead install's leftovers, and an install
// then goes through.
TEST(release_install, a_kill_at_any_step_leaves_a_tree_that_runs) {
    vt::TempDir dir;
    const fs::path good = dir / "good.tar.gz";
    write_tarball(good, {{"VERSION", AE_IFREG, "0.2.0\n"},
                         {"Voxloom", AE_IFREG, "new program", 0755},
                         {"engine/engine_server.py", AE_IFREG, "new engine"}});
    const std::map<std::string, std::string> program_of = {{"0.1.25\n", "old program"}, {"0.2.0\n", "new program"}};
    for (int kill_at = 0;; ++kill_at) {
        SCOPED_TRACE("killed before step " + std::to_string(kill_at));
        const fs::path parent = dir / ("round-" + std::to_string(kill_at));
        const fs::path tree = make_release_tree(parent / "Voxloom");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            const auto status = install_release(tree, good, "0.2.0", [&](std::string_view) {
                if (seen++ == kill_at) ::raise(SIGKILL);
            });
            ::_exit(status.ok() ? 0 : 1);
        }
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        const bool killed = WIFSIGNALED(wait_status);
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
        }

        ASSERT_TRUE(fs::exists(tree / "VERSION"));
        const std::string version = vt::read_file(tree / "VERSION");
        ASSERT_TRUE(program_of.contains(version)) << version;
        EXPECT_EQ(vt::read_file(tree / "Voxloom"), program_of.at(version));
        EXPECT_EQ(vt::read_file(tree / "engine/models/asr/model.bin"), "model bytes");
        EXPECT_EQ(vt::read_file(tree / "engine/python_embedded/bin/python3"), "runtime");

        // The next start: only the tree is left beside it.
        remove_previous_tree(tree);
        remove_install_leftovers(tree);
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(parent)) beside.push_back(entry.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"Voxloom"});
        if (!killed) break;
        EXPECT_TRUE(install_release(tree, good, "0.2.0").ok());
        EXPECT_EQ(vt::read_file(tree / "Voxloom"), "new program");
        EXPECT_EQ(vt::read_file(tree / "engine/models/asr/model.bin"), "model bytes");
    }
}

// Leftovers of installs whose process is gone are removed; those of a running one stay.
TEST(release_install, leftovers_of_live_installs_stay) {
    vt::TempDir dir;
    const fs::path tree = make_release_tree(dir / "Voxloom");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string live = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".Voxloom.download-" + gone + ".tar.gz", true}, {".Voxloom.staging-" + gone, true},
        {".Voxloom.download-" + live + ".tar.gz", false}, {".Voxloom.staging-" + live, false},
        {".Voxloom.update-lock", true}, {".Other.staging-" + gone, false}, {".Voxloom.staging-x" + gone, false},
    };
    EXPECT_FALSE(install_leftovers_beside(tree));
    for (const Case& c : cases) vt::write_file(dir / c.name, "x");
    EXPECT_TRUE(install_leftovers_beside(tree.string() + "/"));
    remove_install_leftovers(tree);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(vt::read_file(tree / "engine/models/asr/model.bin"), "model bytes");
}

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as `uid` with the group `gid` (by default the group of
// that number) when this test runs as root (else as this user), with the child's standard
// output into a pipe: what it wrote when it ended with 0, else nothing. `body` may write to
// standard output or start a program.
std::optional<std::string> output_in_child_as(uid_t uid, const std::function<void()>& body,
                                              std::optional<gid_t> group = std::nullopt) {
    const gid_t gid = group.value_or(uid);
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(out[0]);
        if (::dup2(out[1], STDOUT_FILENO) < 0) ::_exit(2);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                                 ::setresuid(uid, uid, uid) != 0))
            ::_exit(2);
        body();
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// Starts `program` with `args` in the child of output_in_child_as.
std::function<void()> run_program(const fs::path& program, std::vector<std::string> args) {
    return [program, args] {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    };
}

// Gives every folder below `root` (and `root`) mode 0755 and every file 0644, as a release
// unpacked by its README's command is.
void open_to_all(const fs::path& root) {
    fs::permissions(root, static_cast<fs::perms>(0755));
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink()) fs::permissions(entry.path(), static_cast<fs::perms>(entry.is_directory() ? 0755 : 0644));
}

// A group other than the test's own that a tree may be given: staff for root (any group
// will do), else another group of this user (their own when they have none).
gid_t another_group() {
    if (::geteuid() == 0) {
        const struct group* staff = ::getgrnam("staff");
        return staff != nullptr ? staff->gr_gid : 50;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t g : groups)
        if (g != ::getegid()) return g;
    return ::getegid();
}

gid_t group_of(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_gid : static_cast<gid_t>(-1);
}

// An install made under a strict umask gives the new tree the package's modes and the kept
// models and runtime the old tree's, and the tree's own folder the old one's mode and group
// (the package's "./" is for a first unpack): a tree open to all stays open, and another
// user still runs the program and reads the engine and the models; a tree its administrator
// gave one group (`chgrp -R staff; chmod 750`) stays that group's, and one kept private
// stays private.
TEST(release_install, the_new_tree_keeps_its_modes_whatever_the_umask) {
    vt::TempDir dir(vt::Reach::everyone);
    const bool as_root = ::geteuid() == 0;
    struct Tree {
        const char* name;
        mode_t mode;
        gid_t group;
        bool others_enter;  // another user runs the program and reads the files
        bool group_enters;  // another user of the tree's group does
    };
    const Tree trees[] = {
        {"open to all", 0755, ::getegid(), true, true},
        {"one group's", 0750, another_group(), false, true},
        {"private", 0700, ::getegid(), false, false},
    };
    const fs::path package = dir / "new.tar.gz";
    // Members in the order a packer may give them: a file before its folder, and a folder
    // the package never lists ("engine/").
    write_tarball(package, {{"./", AE_IFDIR, "", 0755},
                            {"VERSION", AE_IFREG, "0.2.0\n"},
                            {"Voxloom", AE_IFREG, "#!/bin/sh\necho new program\n", 0755},
                            {"engine/engine_server.py", AE_IFREG, "new engine"},
                            {"share/icons/app.png", AE_IFREG, "png"},
                            {"share/icons/", AE_IFDIR, "", 0755},
                            {"share/", AE_IFDIR, "", 0755}});
    for (const Tree& t : trees) {
        SCOPED_TRACE(t.name);
        const fs::path tree = make_release_tree(dir / t.name / "Voxloom");
        fs::permissions(tree.parent_path(), static_cast<fs::perms>(0755));
        open_to_all(tree);
        fs::permissions(tree / "engine/python_embedded/bin/python3", static_cast<fs::perms>(0755));
        ASSERT_EQ(::lchown(tree.c_str(), static_cast<uid_t>(-1), t.group), 0);
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            ASSERT_EQ(::lchown(entry.path().c_str(), static_cast<uid_t>(-1), t.group), 0) << entry.path();
        fs::permissions(tree, static_cast<fs::perms>(t.mode));

        const mode_t umask_before = ::umask(077);
        const auto installed = install_release(tree, package, "0.2.0");
        ::umask(umask_before);
        ASSERT_TRUE(installed.ok()) << installed.error();

        struct Case {
            const char* path;
            mode_t mode;
        };
        const Case cases[] = {
            {"", t.mode},
            {"VERSION", 0644},
            {"Voxloom", 0755},
            {"engine", 0755},
            {"engine/engine_server.py", 0644},
            {"share", 0755},
            {"share/icons", 0755},
            {"share/icons/app.png", 0644},
            {"engine/models", 0755},
            {"engine/models/asr", 0755},
            {"engine/models/asr/model.bin", 0644},
            {"engine/python_embedded", 0755},
            {"engine/python_embedded/bin", 0755},
            {"engine/python_embedded/bin/python3", 0755},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(mode_of(tree / c.path), c.mode) << std::oct << mode_of(tree / c.path);
        }
        // The tree and what it keeps stay the group's.
        for (const char* kept : {"", "engine/models", "engine/models/asr", "engine/python_embedded/bin"}) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(group_of(tree / kept), t.group);
        }

        // Root runs the program as nobody, alone and in the tree's group; another user runs
        // it as this user, who owns the tree.
        const auto runs = [&](bool enters, std::optional<gid_t> group) {
            const bool allowed = enters || !as_root;
            EXPECT_EQ(output_in_child_as(kNobody, run_program(tree / "Voxloom", {}), group),
                      allowed ? std::optional<std::string>("new program\n") : std::nullopt);
            EXPECT_EQ(output_in_child_as(kNobody,
                                         run_program("/bin/cat", {(tree / "engine/models/asr/model.bin").string(),
                                                                  (tree / "engine/engine_server.py").string()}),
                                         group),
                      allowed ? std::optional<std::string>("model bytesnew engine") : std::nullopt);
        };
        {
            SCOPED_TRACE("another user");
            runs(t.others_enter, std::nullopt);
        }
        {
            SCOPED_TRACE("another user of the tree's group");
            runs(t.group_enters, t.group);
        }
    }
}

// A package without a "./" member: the new tree's top folder takes the old tree's mode.
TEST(release_install, without_a_top_member_the_new_tree_takes_the_old_trees_mode) {
    vt::TempDir dir(vt::Reach::everyone);
    const fs::path tree = make_release_tree(dir / "Voxloom");
    open_to_all(tree);
    fs::permissions(tree, static_cast<fs::perms>(0750));
    const fs::path package = dir / "new.tar.gz";
    write_tarball(package, {{"VERSION", AE_IFREG, "0.2.0\n"}, {"Voxloom", AE_IFREG, "new program", 0755}});
    const mode_t umask_before = ::umask(077);
    const auto installed = install_release(tree, package, "0.2.0");
    ::umask(umask_before);
    ASSERT_TRUE(installed.ok()) << installed.error();
    EXPECT_EQ(mode_of(tree), 0750u) << std::oct << mode_of(tree);
    EXPECT_EQ(mode_of(tree / "Voxloom"), 0755u);
}

// What keeps a user from updating a release tree, named for them: the package manager
// installed it (its lists name the tree, by that path or by another one that leads
// there), it is another user's (its owner must install), or a folder they cannot write
// (their own tree made read-only, or the folder that holds the tree, where the trees are
// swapped). Root, whom no folder keeps out, asks as nobody; the trees they own are
// nobody's then.
TEST(release_install, what_keeps_a_user_from_updating_is_named) {
    const bool as_root = ::geteuid() == 0;
    vt::TempDir dir(vt::Reach::everyone);
    enum class Folder { writable, read_only, others };
    struct Case {
        const char* place;
        Folder parent;
        Folder tree;
        bool release;
        const char* blocked;  // "" for none, else the reason and the folder, relative to the test's
    };
    const Case cases[] = {
        {"open", Folder::writable, Folder::writable, true, ""},
        {"closed", Folder::read_only, Folder::writable, true, "folder closed"},
        {"foreign", Folder::writable, Folder::others, true, "owner foreign/Voxloom"},
        {"both", Folder::read_only, Folder::others, true, "owner both/Voxloom"},
        {"own read-only", Folder::writable, Folder::read_only, true, "folder own read-only/Voxloom"},
        {"bare", Folder::read_only, Folder::writable, false, ""},
        {"listed", Folder::writable, Folder::writable, true, "package-manager listed/Voxloom"},
        {"listed elsewhere", Folder::writable, Folder::writable, true, ""},
        {"listed by another path", Folder::writable, Folder::writable, true, "package-manager listed by another path/Voxloom"},
    };
    // The package manager's lists: one names a tree and files in it, one a tree by a path
    // through a link, and what only names a folder of the same name elsewhere, or names
    // the tree outside a list, counts for nothing.
    fs::create_directories(dir / "link-target");
    fs::create_directory_symlink("../listed by another path", dir / "link-target/alias");
    vt::write_file(dir / "dpkg/info/voxloom.list",
                   "/.\n" + (dir / "listed").string() + "\n" + (dir / "listed/Voxloom").string() + "\n" +
                       (dir / "listed/Voxloom/voxl").string() + "\n");
    vt::write_file(dir / "dpkg/info/other.list", "/.\n" + (dir / "elsewhere/Voxloom").string() + "\n" +
                                                     (dir / "link-target/alias/Voxloom").string());
    vt::write_file(dir / "dpkg/info/voxloom.md5sums", "0  " + (dir / "listed elsewhere/Voxloom").string() + "\n");
    open_to_all(dir / "dpkg");
    const auto set_up = [&](const fs::path& folder, Folder kind) {
        if (as_root && kind != Folder::others) {
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        }
        fs::permissions(folder, static_cast<fs::perms>(kind == Folder::read_only ? 0555 : 0755));
    };
    std::vector<const Case*> asked;
    for (const Case& c : cases) {
        if (!as_root && (c.parent == Folder::others || c.tree == Folder::others)) continue;  // no other user
        asked.push_back(&c);
        const fs::path tree = dir / c.place / "Voxloom";
        if (c.release) make_release_tree(tree);
        fs::create_directories(tree);
        open_to_all(tree);
        set_up(tree, c.tree);
        set_up(tree.parent_path(), c.parent);
    }
    const auto answers = output_in_child_as(kNobody, [&] {
        std::string text;
        for (const Case* c : asked) {
            UpdaterConfig config;
            config.tree = dir / c->place / "Voxloom";
            config.dpkg_info = dir / "dpkg/info";
            const auto blocker = install_blocker(config);
            static const std::map<InstallBlock, std::string> kCodes = {{InstallBlock::package_manager, "package-manager"},
                                                                       {InstallBlock::other_owner, "owner"},
                                                                       {InstallBlock::unwritable, "folder"}};
            text += (blocker ? kCodes.at(blocker->why) + " " + blocker->folder.lexically_relative(dir.path()).string() : "") + "\n";
        }
        (void)!::write(STDOUT_FILENO, text.data(), text.size());
    });
    std::string wanted;
    for (const Case* c : asked) wanted += std::string(c->blocked) + "\n";
    EXPECT_EQ(answers, wanted);
}

// An administrator's tree under /usr/local (a place of their own, which no package
// manager list names) takes an update like any other, and one the lists name does not, with
// that reason. Run in a mount namespace of its own, with a fresh /usr/local.
TEST(release_install, a_tree_in_usr_local_is_the_administrators) {
    if (::geteuid() != 0) GTEST_SKIP() << "a private /usr/local needs root";
    vt::TempDir dir;
    const fs::path package = dir / "new.tar.gz";
    write_tarball(package, {{"./", AE_IFDIR, "", 0755}, {"VERSION", AE_IFREG, "0.2.0\n"}, {"Voxloom", AE_IFREG, "new program", 0755}});
    vt::write_file(dir / "dpkg/info/voxloom.list", "/.\n/usr\n/usr/local\n/usr/local/Listed\n/usr/local/Listed/voxl\n");
    const auto answer = output_in_child_as(0, [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/usr/local", "tmpfs", 0, "mode=0755") != 0)
            ::_exit(3);
        std::string text;
        for (const char* name : {"Voxloom", "Listed"}) {
            UpdaterConfig config;
            config.tree = fs::path("/usr/local") / name;
            config.dpkg_info = dir / "dpkg/info";
            make_release_tree(config.tree);
            const auto blocker = install_blocker(config);
            const auto refusal = install_refusal(config);
            std::string installed = "not offered\n";
            if (!blocker) installed = install_release(config.tree, package, "0.2.0").ok() ? vt::read_file(config.tree / "VERSION") : "failed\n";
            text += std::string(name) + ": " + (blocker ? "blocked" : "offered") + "; " +
                    (refusal ? refusal->substr(0, refusal->find(" (")) : std::string("installable")) + "; " + installed;
        }
        (void)!::write(STDOUT_FILENO, text.data(), text.size());
    });
    EXPECT_EQ(answer, "Voxloom: offered; installable; 0.2.0\n"
                      "Listed: blocked; the program was installed by the system's package manager; not offered\n");
}

// Root installs into its own tree only where no other user may change a folder on the way
// to it: the folder that holds the tree (where the trees are swapped) is root's and open
// to nobody else for writing, even sticky; a folder above may be sticky and open to all,
// as /tmp is, when what root keeps in it is root's. Root's trees are refused otherwise,
// with that folder named, before anything is fetched.
TEST(release_install, root_installs_only_where_no_other_user_reaches) {
    if (::geteuid() != 0) GTEST_SKIP() << "root's own rule";
    vt::TempDir dir(vt::Reach::everyone);
    struct Case {
        const char* name;
        mode_t above_mode;   // the folder that holds the tree's folder
        uid_t above_owner;
        mode_t holder_mode;  // the folder that holds the tree
        uid_t holder_owner;
        const char* refused;  // the folder named, relative to the case's own, or ""
    };
    const Case cases[] = {
        {"root's alone", 0755, 0, 0755, 0, ""},
        {"below a sticky folder open to all", 01777, 0, 0755, 0, ""},
        {"in another user's folder", 0755, 0, 0755, kNobody, "above/holder"},
        {"in a folder its group may write", 0755, 0, 0775, 0, "above/holder"},
        {"in a sticky folder open to all", 0755, 0, 01777, 0, "above/holder"},
        {"below a folder open to all", 0777, 0, 0755, 0, "above"},
        {"below another user's folder", 0755, kNobody, 0755, 0, "above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = dir / c.name;
        const fs::path tree = make_release_tree(base / "above/holder/Voxloom");
        fs::permissions(base, static_cast<fs::perms>(0755));
        ASSERT_EQ(::chown((base / "above").c_str(), c.above_owner, 0), 0);
        ASSERT_EQ(::chmod((base / "above").c_str(), c.above_mode), 0);
        ASSERT_EQ(::chown((base / "above/holder").c_str(), c.holder_owner, 0), 0);
        ASSERT_EQ(::chmod((base / "above/holder").c_str(), c.holder_mode), 0);
        // The first folder on the way that another user may change (owns, or may write:
        // where the trees are swapped, or above it, unless sticky).
        const auto block = root_block(tree);
        const bool others = block && block->why == RootRefusal::others_folder;
        EXPECT_EQ(others ? block->folder.lexically_relative(base).string() : "", c.refused);
        const auto refusal = why_not_installable(tree);
        if (*c.refused) {
            ASSERT_TRUE(refusal);
            EXPECT_NE(refusal->find("may change the folder " + (base / c.refused).string()), std::string::npos) << *refusal;
            const fs::path package = dir / "none.tar.gz";
            const auto installed = install_release(tree, package, "0.2.0");
            EXPECT_EQ(installed.failure(), InstallFailure::refused);
        } else {
            EXPECT_FALSE(refusal) << *refusal;
        }
    }
}

// Root judges a tree by its path as given, a name at a time: a link anywhere on the way is
// refused with the path named, whoever owns what it leads to; and a tree whose owner the
// system does not list, of a group the system names, is refused at the check (root acts as
// the owner, with groups it cannot tell).
TEST(release_install, root_refuses_a_path_through_a_link_and_an_owner_it_cannot_tell) {
    if (::geteuid() != 0) GTEST_SKIP() << "root's own rule";
    constexpr uid_t kUnlisted = 4242;
    if (::getpwuid(kUnlisted) != nullptr) GTEST_SKIP() << "user 4242 is listed on this system";
    vt::TempDir dir;
    const fs::path roots = make_release_tree(dir / "root's/Voxloom");
    fs::create_directory_symlink(roots, dir / "link to a tree");
    fs::create_directory_symlink(dir / "root's", dir / "link to its folder");
    const fs::path unlisted = make_release_tree(dir / "unlisted/Voxloom");
    for (const fs::path& path : {unlisted.parent_path(), unlisted})
        ASSERT_EQ(::chown(path.c_str(), kUnlisted, another_group()), 0);
    struct Case {
        fs::path tree;
        RootRefusal why;
        const char* said;
    };
    const Case cases[] = {
        {dir / "link to a tree", RootRefusal::moved, "goes through the link"},
        {dir / "link to its folder/Voxloom", RootRefusal::moved, "goes through the link"},
        {unlisted, RootRefusal::unlisted_owner, "not a user this system lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree.string());
        const auto block = root_block(c.tree);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->why, c.why);
        EXPECT_EQ(block->folder, c.tree);
        EXPECT_NE(block->error.find(c.said), std::string::npos) << block->error;
        EXPECT_EQ(why_not_installable(c.tree), block->error);
        const auto installed = install_release(c.tree, dir / "none.tar.gz", "0.2.0");
        EXPECT_EQ(installed.failure(), InstallFailure::refused);
    }
    EXPECT_EQ(vt::read_file(roots / "VERSION"), "0.1.25\n");
}

TEST(release_install, trees_that_take_no_update) {
    vt::TempDir dir;
    vt::write_file(dir / "build/CMakeCache.txt", "");
    EXPECT_NE(why_not_installable(dir / "build").value_or("").find("build tree"), std::string::npos);
    fs::create_directories(dir / "bare");
    EXPECT_NE(why_not_installable(dir / "bare").value_or("").find("VERSION"), std::string::npos);
    EXPECT_FALSE(why_not_installable(make_release_tree(dir / "rel")).has_value());
    vt::write_file(dir / "dpkg/info/voxloom.list", "/.\n" + (dir / "rel").string() + "\n");
    EXPECT_NE(why_not_installable(dir / "rel", dir / "dpkg/info").value_or("").find("package manager"), std::string::npos);
}

}  // namespace
