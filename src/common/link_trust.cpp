#include "common/link_trust.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <utility>

#include "common/files.h"

namespace voxloom::files {
namespace {

// Whether the folder open as `folder` has an access ACL, which names users or groups
// besides its owner, group and others (one of those three alone is kept as the mode, not
// as an ACL). What cannot be asked counts as an ACL.
bool has_access_acl(int folder) {
    constexpr const char* kAccessAcl = "system.posix_acl_access";
    if (::fgetxattr(folder, kAccessAcl, nullptr, 0) >= 0) return true;
    if (errno == EBADF) {
        // A descriptor that only names the folder (O_PATH) is asked through its entry in /proc.
        const std::string named = "/proc/self/fd/" + std::to_string(folder);
        if (::getxattr(named.c_str(), kAccessAcl, nullptr, 0) >= 0) return true;
    }
    return errno != ENODATA && errno != ENOTSUP;
}

}  // namespace

std::optional<DistrustedLink> judge_link(const LinkSight& sight, uid_t me, bool roots_too,
                                         const std::function<bool(uid_t owner, gid_t gid)>& group_alone) {
    const auto distrusted = [&](DistrustedLink::Why why) { return DistrustedLink{why, sight.link_owner, sight.link_names}; };
    if (sight.link_owner != me && !(roots_too && sight.link_owner == 0))
        return distrusted(DistrustedLink::Why::other_user);
    // The folder's owner may rename anything in it: it must be the user or root. Then no one
    // else may write it, sticky or not: a sticky folder still takes entries renamed into it.
    const bool owner_trusted = sight.folder_owner == me || sight.folder_owner == 0;
    const bool others_write = (sight.folder_mode & S_IWOTH) != 0;
    // With an ACL the group's bits are the most any named user or group gets.
    const bool group_writes = (sight.folder_mode & S_IWGRP) != 0 &&
                              (sight.folder_acl || !group_alone(sight.folder_owner, sight.folder_group));
    if (!owner_trusted || others_write || group_writes) return distrusted(DistrustedLink::Why::shared_folder);
    // A second name of a link made elsewhere (where hard links are not protected, anyone can
    // give one a name in a folder they may write) names a target chosen for another place.
    if (sight.link_names > 1) return distrusted(DistrustedLink::Why::other_names);
    return std::nullopt;
}

std::optional<DistrustedLink> link_distrust(int folder, const struct stat& link, bool roots_too) {
    LinkSight sight;
    sight.link_owner = link.st_uid;
    sight.link_names = link.st_nlink;
    struct stat holder {};
    if (::fstat(folder, &holder) == 0) {
        sight.folder_owner = holder.st_uid;
        sight.folder_group = holder.st_gid;
        sight.folder_mode = holder.st_mode;
        // Looked at only where it matters: a folder its group may write.
        sight.folder_acl = (holder.st_mode & S_IWGRP) != 0 && has_access_acl(folder);
    } else {
        sight.folder_owner = static_cast<uid_t>(-1);  // no one's: a folder that cannot be looked at is not trusted
    }
    return judge_link(sight, ::geteuid(), roots_too,
                      [](uid_t owner, gid_t gid) { return group_has_no_one_else(*system_accounts(), owner, gid); });
}

std::optional<DistrustedLink> distrusted_link(int folder, const std::string& name) {
    struct stat link {};
    if (::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
    return link_distrust(folder, link);
}

std::string distrust_reason(const DistrustedLink& link) {
    switch (link.why) {
    case DistrustedLink::Why::other_user:
        return "it is a symbolic link of another user (uid " + std::to_string(link.owner) + ")";
    case DistrustedLink::Why::shared_folder:
        return "it is a symbolic link in a folder other users may change";
    case DistrustedLink::Why::other_names:
        break;
    }
    return "it is a symbolic link with other names (" + std::to_string(link.names) + " links)";
}

bool group_has_no_one_else(const Accounts& accounts, uid_t owner, gid_t gid) {
    // Every member of group root may act as root in places (a 0775 folder of root's is one).
    if (!accounts.complete || gid == 0) return false;
    std::vector<std::string_view> owners_names;  // a uid may have several
    bool owners_primary = false;
    for (const Accounts::User& user : accounts.users) {
        if (user.uid == owner) {
            owners_names.push_back(user.name);
            owners_primary = owners_primary || user.gid == gid;
        } else if (user.gid == gid) {
            return false;  // in the group by its primary group, which no group entry lists
        }
    }
    // Another group a user is alone in is still no private group of theirs: a program of
    // that group (set-group-ID) may act for it.
    if (!owners_primary) return false;
    // Groups given at login are given by no account file, to anyone the rules name.
    if (accounts.login_groups || accounts.secrets_are == Accounts::Secrets::unreadable) return false;
    const auto owners_only = [&](const std::vector<std::string>& members) {
        return std::all_of(members.begin(), members.end(), [&](const std::string& member) {
            return std::find(owners_names.begin(), owners_names.end(), member) != owners_names.end();
        });
    };
    for (const Accounts::Group& group : accounts.groups) {
        if (group.gid != gid) continue;
        if (!owners_only(group.members)) return false;
        // newgrp lets in the members /etc/gshadow lists for the group's name and whoever
        // knows its password there; with no entry there (or no /etc/gshadow), the one here.
        bool shadowed = false;
        if (accounts.secrets_are == Accounts::Secrets::read) {
            for (const Accounts::Secret& secret : accounts.secrets) {
                if (secret.name != group.name) continue;
                shadowed = true;
                if (!owners_only(secret.members) || !group_password_locked(secret.password)) return false;
            }
        }
        if (!shadowed && !group_password_locked(group.password)) return false;
    }
    return true;
}

bool group_password_locked(std::string_view password) {
    return password.empty() || password == "*" || password.front() == '!';
}

namespace {

// The fields of a line split at `separator`.
std::vector<std::string_view> fields(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = line.find(separator);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return parts;
        line = line.substr(at + 1);
    }
}

}  // namespace

std::optional<std::vector<Accounts::Secret>> parse_gshadow(std::string_view text) {
    std::vector<Accounts::Secret> secrets;
    for (std::string_view line : fields(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // name:password:administrators:members
        const std::vector<std::string_view> parts = fields(line, ':');
        if (parts.size() != 4 || parts[0].empty()) return std::nullopt;
        Accounts::Secret secret{std::string(parts[0]), std::string(parts[1]), {}};
        for (const std::string_view list : {parts[2], parts[3]})
            for (const std::string_view name : fields(list, ','))
                if (!name.empty()) secret.members.emplace_back(name);
        secrets.push_back(std::move(secret));
    }
    return secrets;
}

namespace {

// The databases that say who is in a group: users with their primary groups, groups with
// their members, and the groups given at login.
constexpr std::array<std::string_view, 3> kAccountDatabases = {"passwd", "group", "initgroups"};
// The sources that list all they know.
constexpr std::array<std::string_view, 2> kListedSources = {"files", "systemd"};

std::string lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool grants_login_groups(std::string_view conf) {
    for (const std::string_view line : fields(conf, '\n'))
        if (!trimmed(line.substr(0, line.find('#'))).empty()) return true;
    return false;
}

bool account_sources_are_listed(std::string_view conf) {
    bool named_passwd = false;
    bool named_group = false;
    while (!conf.empty()) {
        const std::size_t end = conf.find('\n');
        std::string_view line = conf.substr(0, end);
        conf = end == std::string_view::npos ? std::string_view() : conf.substr(end + 1);
        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string database = lower(trimmed(line.substr(0, colon)));
        if (std::find(kAccountDatabases.begin(), kAccountDatabases.end(), database) == kAccountDatabases.end()) continue;
        named_passwd = named_passwd || database == "passwd";
        named_group = named_group || database == "group";
        // The sources, with the actions in brackets between them left out.
        std::string_view rest = line.substr(colon + 1);
        bool any = false;
        while (!(rest = trimmed(rest)).empty()) {
            if (rest.front() == '[') {
                const std::size_t close = rest.find(']');
                if (close == std::string_view::npos) return false;
                rest = rest.substr(close + 1);
                continue;
            }
            const std::size_t stop = rest.find_first_of(" \t[");
            const std::string_view source = rest.substr(0, stop);
            rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop);
            if (std::find(kListedSources.begin(), kListedSources.end(), source) == kListedSources.end()) return false;
            any = true;
        }
        if (!any) return false;
    }
    // A database left unnamed gets the C library's default sources, which this does not guess.
    return named_passwd && named_group;
}

namespace {

constexpr const char* kGroupSecrets = "/etc/gshadow";
constexpr const char* kLoginGroups = "/etc/security/group.conf";
constexpr std::array<const char*, 5> kAccountFiles = {"/etc/passwd", "/etc/group", "/etc/nsswitch.conf", kGroupSecrets,
                                                      kLoginGroups};

// What the files the accounts come from looked like: any change to one is a change here.
struct Stamp {
    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    bool operator==(const Stamp& other) const {
        return error == other.error && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::array<Stamp, kAccountFiles.size()> stamps() {
    std::array<Stamp, kAccountFiles.size()> now{};
    for (std::size_t i = 0; i < kAccountFiles.size(); ++i) {
        struct stat info {};
        if (::stat(kAccountFiles[i], &info) != 0) {
            now[i].error = errno;
            continue;
        }
        now[i] = Stamp{0, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    return now;
}

// Whether an enumeration that gave no entry has ended rather than failed.
bool ended(int error) { return error == 0 || error == ENOENT; }

// The accounts as the system lists them. Called with the cache's lock held: the
// enumeration's position is one for the whole process.
Accounts enumerated() {
    Accounts accounts;
    int missing = 0;
    const std::optional<std::string> conf = read_all("/etc/nsswitch.conf", &missing);
    bool complete = conf && account_sources_are_listed(*conf);
    ::setpwent();
    for (;;) {
        errno = 0;
        const struct passwd* user = ::getpwent();
        if (user == nullptr) {
            complete = complete && ended(errno);
            break;
        }
        accounts.users.push_back({user->pw_name ? user->pw_name : "", user->pw_uid, user->pw_gid});
    }
    ::endpwent();
    ::setgrent();
    for (;;) {
        errno = 0;
        const struct group* group = ::getgrent();
        if (group == nullptr) {
            complete = complete && ended(errno);
            break;
        }
        Accounts::Group entry{group->gr_name ? group->gr_name : "", group->gr_gid, {},
                              group->gr_passwd ? group->gr_passwd : ""};
        for (char** member = group->gr_mem; member && *member; ++member) entry.members.emplace_back(*member);
        accounts.groups.push_back(std::move(entry));
    }
    ::endgrent();
    accounts.complete = complete;
    int error = 0;
    const std::optional<std::string> shadow = read_all(kGroupSecrets, &error);
    std::optional<std::vector<Accounts::Secret>> secrets;
    if (shadow) secrets = parse_gshadow(*shadow);
    if (secrets) {
        accounts.secrets_are = Accounts::Secrets::read;
        accounts.secrets = std::move(*secrets);
    } else {
        // No shadow group file at all is the one case newgrp goes by /etc/group alone.
        accounts.secrets_are = !shadow && error == ENOENT ? Accounts::Secrets::none : Accounts::Secrets::unreadable;
    }
    error = 0;
    const std::optional<std::string> login = read_all(kLoginGroups, &error);
    accounts.login_groups = login ? grants_login_groups(*login) : error != ENOENT;
    return accounts;
}

}  // namespace

std::shared_ptr<const Accounts> system_accounts() {
    // Never destroyed: a thread still writing while the program ends may still ask.
    struct Kept {
        std::mutex lock;
        std::shared_ptr<const Accounts> accounts;
        std::array<Stamp, kAccountFiles.size()> stamps{};
    };
    static auto* kept = new Kept;
    const std::lock_guard<std::mutex> hold(kept->lock);
    // Stamped before the enumeration: a change made during it is seen on the next call.
    const auto now = stamps();
    if (!kept->accounts || now != kept->stamps) {
        kept->accounts = std::make_shared<const Accounts>(enumerated());
        kept->stamps = now;
    }
    return kept->accounts;
}

}  // namespace voxloom::files
