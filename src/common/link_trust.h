#pragma once
// Which symbolic links the programs follow where a user names a path or a folder is walked:
// the one rule, for every writer and every walk. A link decides where a write lands or
// what a walk reads, so it is followed only when the running user made it (or root, for
// the system's own links such as /var/run), it has no second name, and no other user may
// write the folder holding it. Whoever may write a folder can rename an entry into it
// from any folder they may also write, under any name, and the sticky bit does not stop
// that: it guards only entries already there. So a link in a folder others may write was
// perhaps put there by them, even one the user made elsewhere, and is not followed.
// A folder its group may write counts as no one else's only when that group is its
// owner's own private group and no other user can be in it by any road the system has:
// by primary group, by any entry of its gid, by /etc/gshadow's members and administrators
// or its password (newgrp lets in whoever knows it), or by groups given at login
// (/etc/security/group.conf).
//
// The engine's scripts follow the same rule (engine/voxloom_engine/link_trust.py); the
// cases both are tested on are one table, tests/fixtures/link_rule_cases.json.
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxloom::files {

// Why a symbolic link is not followed.
struct DistrustedLink {
    enum class Why {
        other_user,     // another user made it
        shared_folder,  // it stands in a folder where other users may rename or remove it
        other_names,    // it has a second name, given it wherever hard links are not protected
    };
    Why why;
    uid_t owner;   // the link's
    nlink_t names; // the link's names
};

// Whether the symbolic link described by `link` (an lstat of it), an entry of the open
// folder `folder`, may not be followed, and why: another user made it (root counts as
// the user where `roots_too`), the folder is one other users may write (or cannot be
// looked at), or it has other names.
std::optional<DistrustedLink> link_distrust(int folder, const struct stat& link, bool roots_too = true);

// A folder walk (the media files of a folder, the images of one, a dropped folder) meets
// the entry `name` of the open folder `folder`: when it is a symbolic link the walk must
// not follow (link_distrust), why. Nothing for any other entry, and for one that cannot
// be looked at.
std::optional<DistrustedLink> distrusted_link(int folder, const std::string& name);

// Why a walk leaves such a link out, or a writer refuses it: "it is a symbolic link of
// another user (uid N)", "it is a symbolic link in a folder other users may change", "it is
// a symbolic link with other names (N links)".
std::string distrust_reason(const DistrustedLink& link);

// What the rule looks at: the link, and the folder holding it.
struct LinkSight {
    uid_t link_owner = 0;
    nlink_t link_names = 1;
    uid_t folder_owner = 0;
    gid_t folder_group = 0;
    mode_t folder_mode = 0;
    bool folder_acl = false;  // the folder has an access ACL naming users or groups
};

// The rule itself on what was looked at, for the running user `me`. `group_alone` answers
// whether the group `gid` can hold no one but `owner` (group_has_no_one_else); it is asked
// only about a folder its group may write.
std::optional<DistrustedLink> judge_link(const LinkSight& sight, uid_t me, bool roots_too,
                                         const std::function<bool(uid_t owner, gid_t gid)>& group_alone);

// The user and group accounts, as far as they decide who may be in a group.
struct Accounts {
    struct User {
        std::string name;
        uid_t uid = 0;
        gid_t gid = 0;  // the primary group
    };
    struct Group {
        std::string name;
        gid_t gid = 0;
        std::vector<std::string> members;
        std::string password = "x";  // "x": the password is in /etc/gshadow
    };
    // An entry of /etc/gshadow, which newgrp goes by where it has one for a group's name.
    struct Secret {
        std::string name;
        std::string password;
        std::vector<std::string> members;  // its administrators and its members
    };
    // Whether /etc/gshadow was read, does not exist (newgrp then takes the password in
    // /etc/group), or could not be read (an ordinary user cannot).
    enum class Secrets { read, none, unreadable };
    std::vector<User> users;
    std::vector<Group> groups;  // every entry, several of one gid included
    bool complete = false;      // the lists hold every account there is (account_sources_are_listed)
    Secrets secrets_are = Secrets::unreadable;
    std::vector<Secret> secrets;  // every entry of /etc/gshadow, where read
    bool login_groups = true;     // groups may be given at login (grants_login_groups)
};

// Whether no user but `owner` can be in the group `gid`: it is the primary group of the
// owner's, no other user has it as theirs, every entry of that gid lists no one but the
// owner, the accounts are complete, /etc/gshadow was read (or there is none) and lists no
// one but the owner for any name of that gid, newgrp takes no password for it (each is
// locked or empty), and no groups are given at login. The group root is never the owner's
// alone.
bool group_has_no_one_else(const Accounts& accounts, uid_t owner, gid_t gid);

// The entries of an /etc/gshadow of this text; nothing when a line is not one.
std::optional<std::vector<Accounts::Secret>> parse_gshadow(std::string_view text);

// Whether a group password lets no one in by newgrp: empty, "*", or locked with "!".
bool group_password_locked(std::string_view password);

// Whether an /etc/security/group.conf of this text gives groups at login: any line but a
// comment or a blank one.
bool grants_login_groups(std::string_view group_conf);

// Whether the system's sources of users and groups, as an nsswitch.conf of this text names
// them for passwd, group and initgroups, list every account they know: only the local
// files and systemd's own do. A directory service may know users it does not list, who
// may be in any group.
bool account_sources_are_listed(std::string_view nsswitch_conf);

// The system's accounts, enumerated whole (getpwent, getgrent, /etc/gshadow,
// /etc/security/group.conf) and kept until one of those files or /etc/nsswitch.conf changes.
std::shared_ptr<const Accounts> system_accounts();

}  // namespace voxloom::files
