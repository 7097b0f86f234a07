"""Which symbolic links the engine follows where a walk lists a folder or a path is opened
one name at a time: the programs' one rule (src/common/link_trust.h), tested on the same
table of cases (tests/fixtures/link_rule_cases.json).

A link is followed only when the running user made it (or root, for the system's own links
such as /var/run), it has no second name, and no other user may write the folder holding
it. Whoever may write a folder can rename an entry into it from any folder they may also
write, under any name, and the sticky bit does not stop that: it guards only entries
already there. So a link in a folder others may write was perhaps put there by them, even
one the user made elsewhere, and it would lead a write where they chose, or a walk to the
user's private files, whose text would be published beside the link. A folder its group
may write counts as no one else's only when that group is its owner's own private group
and no other user can be in it by any road the system has: by primary group, by any entry
of its gid, by /etc/gshadow's members and administrators or its password (newgrp lets in
whoever knows it), or by groups given at login (/etc/security/group.conf)."""

import collections
import errno
import grp
import os
import pwd
import stat
import threading

# Why a link is not followed, as the walks report it: the uid of another user who made it
# (an int), SHARED for a link in a folder other users may change, "names:N" for a link
# with N names (given it wherever hard links are not protected).
SHARED = "shared"

User = collections.namedtuple("User", "name uid gid")            # gid: the primary group
# password: "x" where it is in /etc/gshadow.
Group = collections.namedtuple("Group", "name gid members password")
# An entry of /etc/gshadow, which newgrp goes by where it has one for a group's name
# (members: its administrators and its members).
Secret = collections.namedtuple("Secret", "name password members")
# Whether /etc/gshadow was read, does not exist (newgrp then takes the password in
# /etc/group), or could not be read (an ordinary user cannot).
SECRETS_READ, NO_SECRETS, SECRETS_UNREADABLE = "read", "none", "unreadable"
# Every entry of users and groups, several of one gid included; `complete`: the lists hold
# every account there is (account_sources_are_listed); `secrets_are` one of the above, with
# `secrets` every entry of /etc/gshadow where read; `login_groups`: groups may be given at
# login (grants_login_groups).
Accounts = collections.namedtuple("Accounts", "users groups complete secrets_are secrets login_groups")
# What the rule looks at: the link, and the folder holding it (`folder_acl`: it has an
# access ACL naming users or groups).
LinkSight = collections.namedtuple("LinkSight",
                                   "link_owner link_names folder_owner folder_group folder_mode folder_acl")

# The databases that say who is in a group, and the sources that list all they know.
_ACCOUNT_DATABASES = ("passwd", "group", "initgroups")
_LISTED_SOURCES = ("files", "systemd")
_GROUP_SECRETS = "/etc/gshadow"
_LOGIN_GROUPS = "/etc/security/group.conf"
_ACCOUNT_FILES = ("/etc/passwd", "/etc/group", "/etc/nsswitch.conf", _GROUP_SECRETS, _LOGIN_GROUPS)


def judge(sight, me, roots_too, group_alone):
    """Why the link seen in `sight` is not followed by the running user `me` (see SHARED),
    or None. `group_alone(owner, gid)` says whether the group can hold no one but the
    owner (group_has_no_one_else); it is asked only about a folder its group may write."""
    if sight.link_owner != me and not (roots_too and sight.link_owner == 0):
        return sight.link_owner
    # The folder's owner may rename anything in it: it must be the user or root. Then no one
    # else may write it, sticky or not: a sticky folder still takes entries renamed into it.
    owner_trusted = sight.folder_owner in (me, 0)
    others_write = sight.folder_mode & stat.S_IWOTH
    # With an ACL the group's bits are the most any named user or group gets.
    group_writes = sight.folder_mode & stat.S_IWGRP and (
        sight.folder_acl or not group_alone(sight.folder_owner, sight.folder_group))
    if not owner_trusted or others_write or group_writes:
        return SHARED
    if sight.link_names > 1:
        return "names:%d" % sight.link_names
    return None


def _has_access_acl(folder_fd):
    """Whether the open folder has an access ACL; what cannot be asked counts as one."""
    try:
        os.getxattr(folder_fd, "system.posix_acl_access")
    except OSError as exc:
        return exc.errno not in (errno.ENODATA, errno.ENOTSUP)
    return True


def distrust(entry, folder_fd, roots_too=True):
    """Why the entry `entry` (an lstat of it) of the open folder `folder_fd` is a link not
    to follow (see SHARED); None for a link to follow and for any other entry."""
    if not stat.S_ISLNK(entry.st_mode):
        return None
    try:
        holder = os.fstat(folder_fd)
    except OSError:
        # No one's: a folder that cannot be looked at is not trusted.
        sight = LinkSight(entry.st_uid, entry.st_nlink, -1, -1, 0, False)
    else:
        # The ACL is looked at only where it matters: a folder its group may write.
        sight = LinkSight(entry.st_uid, entry.st_nlink, holder.st_uid, holder.st_gid, holder.st_mode,
                          bool(holder.st_mode & stat.S_IWGRP) and _has_access_acl(folder_fd))
    return judge(sight, os.geteuid(), roots_too,
                 lambda owner, gid: group_has_no_one_else(system_accounts(), owner, gid))


def reason(why):
    """The text a refusal or a walk gives for `why` (distrust)."""
    if isinstance(why, int):
        return "it is a symbolic link of another user (uid %d)" % why
    if why == SHARED:
        return "it is a symbolic link in a folder other users may change"
    return "it is a symbolic link with other names (%s links)" % why.split(":")[1]


def group_has_no_one_else(accounts, owner, gid):
    """Whether no user but `owner` can be in the group `gid`: it is the owner's primary
    group, no other user has it as theirs, every entry of that gid lists no one but the
    owner, the accounts are complete, /etc/gshadow was read (or there is none) and lists no
    one but the owner for any name of that gid, newgrp takes no password for it (each is
    locked or empty), and no groups are given at login. The group root is never the owner's
    alone."""
    # Every member of group root may act as root in places (a 0775 folder of root's is one).
    if not accounts.complete or gid == 0:
        return False
    owners_names = set()   # a uid may have several
    owners_primary = False
    for user in accounts.users:
        if user.uid == owner:
            owners_names.add(user.name)
            owners_primary = owners_primary or user.gid == gid
        elif user.gid == gid:
            return False   # in the group by its primary group, which no group entry lists
    # Another group a user is alone in is still no private group of theirs: a program of
    # that group (set-group-ID) may act for it.
    if not owners_primary:
        return False
    # Groups given at login are given by no account file, to anyone the rules name.
    if accounts.login_groups or accounts.secrets_are == SECRETS_UNREADABLE:
        return False
    for group in accounts.groups:
        if group.gid != gid:
            continue
        if any(member not in owners_names for member in group.members):
            return False
        # newgrp lets in the members /etc/gshadow lists for the group's name and whoever
        # knows its password there; with no entry there (or no /etc/gshadow), the one here.
        shadows = [secret for secret in accounts.secrets if secret.name == group.name] \
            if accounts.secrets_are == SECRETS_READ else []
        for secret in shadows:
            if any(member not in owners_names for member in secret.members) \
                    or not group_password_locked(secret.password):
                return False
        if not shadows and not group_password_locked(group.password):
            return False
    return True


def group_password_locked(password):
    """Whether a group password lets no one in by newgrp: empty, "*", or locked with "!"."""
    return password in ("", "*") or password.startswith("!")


def parse_gshadow(text):
    """The entries (Secret) of an /etc/gshadow of this text; None when a line is not one."""
    secrets = []
    for line in text.split("\n"):
        if line.endswith("\r"):
            line = line[:-1]
        if not line:
            continue
        # name:password:administrators:members
        parts = line.split(":")
        if len(parts) != 4 or not parts[0]:
            return None
        members = tuple(name for field in parts[2:] for name in field.split(",") if name)
        secrets.append(Secret(parts[0], parts[1], members))
    return secrets


def grants_login_groups(group_conf):
    """Whether an /etc/security/group.conf of this text gives groups at login: any line but
    a comment or a blank one."""
    return any(line.split("#", 1)[0].strip(" \t\r") for line in group_conf.split("\n"))


def account_sources_are_listed(nsswitch_conf):
    """Whether the sources of users and groups, as an nsswitch.conf of this text names them
    for passwd, group and initgroups, list every account they know: only the local files and
    systemd's own do. A directory service may know users it does not list, who may be in
    any group."""
    named = set()
    for line in nsswitch_conf.split("\n"):
        line = line.split("#", 1)[0]
        database, colon, rest = line.partition(":")
        if not colon:
            continue
        database = database.strip(" \t\r").lower()
        if database not in _ACCOUNT_DATABASES:
            continue
        named.add(database)
        # The sources, with the actions in brackets between them left out.
        sources = []
        while True:
            rest = rest.strip(" \t\r")
            if not rest:
                break
            if rest[0] == "[":
                close = rest.find("]")
                if close < 0:
                    return False
                rest = rest[close + 1:]
                continue
            stop = min((i for i in (rest.find(c) for c in " \t[") if i >= 0), default=len(rest))
            sources.append(rest[:stop])
            rest = rest[stop:]
        if not sources or any(source not in _LISTED_SOURCES for source in sources):
            return False
    # A database left unnamed gets the C library's default sources, which this does not guess.
    return {"passwd", "group"} <= named


def _stamps():
    """What the files the accounts come from looked like: any change to one is a change here."""
    now = []
    for path in _ACCOUNT_FILES:
        try:
            info = os.stat(path)
        except OSError as exc:
            now.append(exc.errno)
            continue
        now.append((info.st_dev, info.st_ino, info.st_size, info.st_mtime_ns, info.st_ctime_ns))
    return tuple(now)


def _read(path):
    """The text of the file at `path`, or the errno of why it cannot be read."""
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError as exc:
        return exc.errno or errno.EIO


def _enumerated():
    # pwd.getpwall and grp.getgrall stop where the system's enumeration stops and do not say
    # whether it ended or failed, which the programs' own enumeration tells apart: a read
    # of /etc/passwd or /etc/group that fails midway cannot be noticed here.
    conf = _read("/etc/nsswitch.conf")
    complete = isinstance(conf, str) and account_sources_are_listed(conf)
    users = [User(u.pw_name, u.pw_uid, u.pw_gid) for u in pwd.getpwall()]
    groups = [Group(g.gr_name, g.gr_gid, tuple(g.gr_mem), g.gr_passwd) for g in grp.getgrall()]
    shadow = _read(_GROUP_SECRETS)
    secrets = parse_gshadow(shadow) if isinstance(shadow, str) else None
    if secrets is not None:
        secrets_are = SECRETS_READ
    else:
        # No shadow group file at all is the one case newgrp goes by /etc/group alone.
        secrets_are, secrets = (NO_SECRETS if shadow == errno.ENOENT else SECRETS_UNREADABLE), []
    login = _read(_LOGIN_GROUPS)
    login_groups = grants_login_groups(login) if isinstance(login, str) else login != errno.ENOENT
    return Accounts(users, groups, complete, secrets_are, secrets, login_groups)


_kept = {"stamps": None, "accounts": None}
_lock = threading.Lock()


def system_accounts():
    """The system's accounts, enumerated whole (getpwent, getgrent through pwd.getpwall and
    grp.getgrall; /etc/gshadow, /etc/security/group.conf) and kept until one of those files or
    /etc/nsswitch.conf changes."""
    with _lock:
        # Stamped before the enumeration: a change made during it is seen on the next call.
        now = _stamps()
        if _kept["accounts"] is None or _kept["stamps"] != now:
            _kept["accounts"], _kept["stamps"] = _enumerated(), now
        return _kept["accounts"]
