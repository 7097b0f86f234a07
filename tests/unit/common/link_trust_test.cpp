#include "common/link_trust.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/files.h"
#include "support/test_env.h"

using namespace voxloom;
using nlohmann::json;
namespace fs = std::filesystem;
namespace vt = voxloom::testkit;

namespace {

json rule_cases() {
    const auto text = files::read_all(fs::path(VOXLOOM_SOURCE_DIR) / "tests/fixtures/link_rule_cases.json");
    if (!text) throw std::runtime_error("tests/fixtures/link_rule_cases.json cannot be read");
    return json::parse(*text);
}

files::Accounts accounts_of(const json& table) {
    files::Accounts accounts;
    accounts.complete = table.at("complete").get<bool>();
    for (const json& user : table.at("users"))
        accounts.users.push_back({user.at(0).get<std::string>(), user.at(1).get<uid_t>(), user.at(2).get<gid_t>()});
    for (const json& group : table.at("groups"))
        accounts.groups.push_back({group.at(0).get<std::string>(), group.at(1).get<gid_t>(),
                                   group.at(2).get<std::vector<std::string>>(),
                                   group.size() > 3 ? group.at(3).get<std::string>() : "x"});
    // As the system's accounts are read: /etc/gshadow's text, none, or one that cannot be read.
    const json& shadow = table.at("gshadow");
    std::optional<std::vector<files::Accounts::Secret>> secrets;
    if (shadow.is_string()) secrets = files::parse_gshadow(shadow.get<std::string>());
    accounts.secrets_are = secrets          ? files::Accounts::Secrets::read
                           : shadow.is_null() ? files::Accounts::Secrets::none
                                              : files::Accounts::Secrets::unreadable;
    if (secrets) accounts.secrets = std::move(*secrets);
    const json conf = table.value("group_conf", json());
    accounts.login_groups = conf.is_string() && files::grants_login_groups(conf.get<std::string>());
    return accounts;
}

json entries_of(const std::optional<std::vector<files::Accounts::Secret>>& secrets) {
    if (!secrets) return nullptr;
    json entries = json::array();
    for (const files::Accounts::Secret& secret : *secrets) entries.push_back({secret.name, secret.password, secret.members});
    return entries;
}

std::string verdict_of(const std::optional<files::DistrustedLink>& distrusted) {
    if (!distrusted) return "follow";
    switch (distrusted->why) {
    case files::DistrustedLink::Why::other_user:
        return "other_user";
    case files::DistrustedLink::Why::shared_folder:
        return "shared_folder";
    case files::DistrustedLink::Why::other_names:
        break;
    }
    return "other_names";
}

}  // namespace

// Every row of the rule's table, which the engine's own rule is tested on too.
TEST(link_trust, every_case_of_the_rule_table) {
    const json cases = rule_cases();
    std::map<std::string, files::Accounts> accounts;
    for (const auto& [name, table] : cases.at("accounts").items()) accounts.emplace(name, accounts_of(table));

    for (const json& row : cases.at("groups")) {
        SCOPED_TRACE(row.at("case").get<std::string>());
        EXPECT_EQ(files::group_has_no_one_else(accounts.at(row.at("accounts")), row.at("owner").get<uid_t>(),
                                               row.at("gid").get<gid_t>()),
                  row.at("alone").get<bool>());
    }
    for (const json& row : cases.at("gshadow")) {
        SCOPED_TRACE(row.at("case").get<std::string>());
        EXPECT_EQ(entries_of(files::parse_gshadow(row.at("text").get<std::string>())), row.at("entries"));
    }
    for (const json& row : cases.at("group_passwords")) {
        SCOPED_TRACE(row.at("password").get<std::string>());
        EXPECT_EQ(files::group_password_locked(row.at("password").get<std::string>()), row.at("locked").get<bool>());
    }
    for (const json& row : cases.at("group_conf")) {
        SCOPED_TRACE(row.at("case").get<std::string>());
        EXPECT_EQ(files::grants_login_groups(row.at("text").get<std::string>()), row.at("grants").get<bool>());
    }
    for (const json& row : cases.at("account_sources")) {
        SCOPED_TRACE(row.at("case").get<std::string>());
        EXPECT_EQ(files::account_sources_are_listed(row.at("nsswitch").get<std::string>()), row.at("listed").get<bool>());
    }
    const uid_t me = cases.at("me").get<uid_t>();
    for (const json& row : cases.at("links")) {
        const std::string name = row.at("case").get<std::string>();
        SCOPED_TRACE(name);
        const files::Accounts& known = accounts.at(row.value("accounts", "private groups"));
        const json& folder = row.at("folder");
        files::LinkSight sight;
        sight.link_owner = row.at("link").at(0).get<uid_t>();
        sight.link_names = row.at("link").at(1).get<nlink_t>();
        sight.folder_owner = folder.at(0).get<uid_t>();
        sight.folder_group = folder.at(1).get<gid_t>();
        sight.folder_mode = S_IFDIR | static_cast<mode_t>(std::stoul(folder.at(2).get<std::string>(), nullptr, 8));
        sight.folder_acl = folder.at(3).get<bool>();
        int asked = 0;
        const auto distrusted = files::judge_link(sight, me, row.value("roots_too", true), [&](uid_t owner, gid_t gid) {
            ++asked;
            return files::group_has_no_one_else(known, owner, gid);
        });
        EXPECT_EQ(verdict_of(distrusted), row.at("verdict").get<std::string>());
        if (distrusted) {
            // The refusal names the link's maker and names, whatever the reason.
            EXPECT_EQ(distrusted->owner, sight.link_owner);
            EXPECT_EQ(distrusted->names, sight.link_names);
        }
        // The accounts are enumerated only for a folder its group may write.
        if (!(sight.folder_mode & S_IWGRP)) EXPECT_EQ(asked, 0);
    }
}

// The accounts come from the system (getpwent, getgrent) and are read again when its files
// change. Each case runs in a mount namespace of its own, where copies of /etc/passwd,
// /etc/group and /etc/nsswitch.conf with the case's accounts lie over the system's, as the
// user ana (uid 4545): ana's own link `latest` in a 0775 folder of ana's, of her private
// group 4545, is followed to her folder only while no other user can be in that group. A
// user by primary group, one listed on a second entry of the gid, and account sources that
// may not list everyone each make the folder one other users may change, as does a member
// /etc/gshadow alone names (newgrp takes its members from there), a group with a password
// there (newgrp lets whoever knows it in), an /etc/gshadow ana cannot read (as an ordinary
// user cannot) and groups given at login (/etc/security/group.conf) each make it shared too.
// Root's own link in a 0775 folder of group root is refused as well: every member of group
// root may change it.
TEST(link_trust, the_systems_accounts_decide_who_is_alone_in_a_private_group) {
    if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace and another user take root (CI runs the tests as root)";
    constexpr uid_t kAna = 4545;
    const std::string usual_passwd = *files::read_all("/etc/passwd");
    const std::string usual_group = *files::read_all("/etc/group");
    const std::string usual_gshadow = files::read_all("/etc/gshadow").value_or("");
    const std::string ana = "ana:x:4545:4545::/nonexistent:/usr/sbin/nologin\n";
    const std::string bo = "bo:x:4546:4546::/nonexistent:/bin/sh\n";
    struct Case {
        const char* what;
        std::string passwd;
        std::string group;
        std::string nsswitch;
        std::string gshadow;
        uid_t as;  // the user who runs the walk
        gid_t folder_group;
        bool followed;
        bool gshadow_readable = true;  // by the user who runs
        std::string group_conf = "# services;ttys;users;times;groups\n";
    };
    const std::string listed = "passwd: files\ngroup: files\n";
    const Case cases[] = {
        {"ana alone in her group", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed,
         usual_gshadow + "ana:!::\n", kAna, kAna, true},
        {"bo has ana's group as his primary group", usual_passwd + ana + "bo:x:4546:4545::/nonexistent:/bin/sh\n",
         usual_group + "ana:x:4545:\n", listed, usual_gshadow + "ana:!::\n", kAna, kAna, false},
        {"a second entry of the gid lists bo", usual_passwd + ana + bo,
         usual_group + "ana:x:4545:\nbo:x:4546:\nana-share:x:4545:bo\n", listed, usual_gshadow + "ana:!::\n", kAna,
         kAna, false},
        {"a directory service may know more users", usual_passwd + ana, usual_group + "ana:x:4545:\n",
         "passwd: files sss\ngroup: files sss\n", usual_gshadow + "ana:!::\n", kAna, kAna, false},
        {"/etc/gshadow alone lists bo in ana's group", usual_passwd + ana + bo, usual_group + "ana:x:4545:\nbo:x:4546:\n",
         listed, usual_gshadow + "ana:!::bo\nbo:!::\n", kAna, kAna, false},
        // "secret", as crypt(3) gives it with the salt "ab".
        {"ana's group has a password", usual_passwd + ana + bo, usual_group + "ana:x:4545:\nbo:x:4546:\n", listed,
         usual_gshadow + "ana:abNANd1rDfiNc::\nbo:!::\n", kAna, kAna, false},
        {"/etc/gshadow cannot be read", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed,
         usual_gshadow + "ana:!::\n", kAna, kAna, false, false},
        {"groups are given at login", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed,
         usual_gshadow + "ana:!::\n", kAna, kAna, false, true, "*;*;*;Al0000-2400;audio\n"},
        {"root in a folder of group root", usual_passwd, usual_group, listed, usual_gshadow, 0, 0, false},
    };
    // Laid over the system's where it has one: a mount needs a file to cover.
    const bool login_groups_file = fs::exists("/etc/security/group.conf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.group_conf.starts_with("#") && !login_groups_file) continue;  // none to lay over
        vt::TempDir dir(vt::Reach::everyone);
        vt::write_file(dir / "passwd", c.passwd);
        vt::write_file(dir / "group", c.group);
        vt::write_file(dir / "nsswitch.conf", c.nsswitch);
        vt::write_file(dir / "gshadow", c.gshadow);
        vt::write_file(dir / "group.conf", c.group_conf);
        // root:shadow 0640 on the system; here of the user's group where they may read it.
        ASSERT_EQ(::chown((dir / "gshadow").c_str(), 0, c.gshadow_readable ? c.as : 0), 0);
        ASSERT_EQ(::chmod((dir / "gshadow").c_str(), 0640), 0);
        const fs::path folder = dir / "work";
        const fs::path target = dir / "target";
        fs::create_directories(folder);
        fs::create_directories(target);
        fs::create_directory_symlink(target, folder / "latest");
        for (const fs::path& entry : {folder, target, folder / "latest"})
            ASSERT_EQ(::lchown(entry.c_str(), c.as, entry == folder ? c.folder_group : c.as), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);

        int answer[2];
        ASSERT_EQ(::pipe(answer), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(answer[0]);
            const auto say = [&](const std::string& text) {
                (void)files::write_all(answer[1], text);
                ::_exit(0);
            };
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                say("no mount namespace");
            for (const char* name : {"passwd", "group", "nsswitch.conf", "gshadow", "security/group.conf"}) {
                const fs::path copy = dir / fs::path(name).filename();
                const std::string system = std::string("/etc/") + name;
                if (!login_groups_file && copy.filename() == "group.conf") continue;
                if (::mount(copy.c_str(), system.c_str(), nullptr, MS_BIND, nullptr) != 0) say("cannot bind " + system);
            }
            if (c.as != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(c.as, c.as, c.as) != 0 ||
                              ::setresuid(c.as, c.as, c.as) != 0))
                say("cannot become uid " + std::to_string(c.as));
            auto held = files::hold_folder(folder / "latest" / "out", true);
            say(held ? "followed" : held.error());
        }
        ::close(answer[1]);
        const auto said = files::read_all_of(UniqueFd(answer[0]));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(said);
        if (c.followed) {
            EXPECT_EQ(*said, "followed");
            EXPECT_TRUE(fs::is_directory(target / "out"));
        } else {
            EXPECT_EQ(*said, "refusing " + (folder / "latest").string() +
                                 ": it is a symbolic link in a folder other users may change");
            EXPECT_FALSE(fs::exists(target / "out"));
        }
    }
}
