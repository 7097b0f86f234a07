"""The engine's link rule (voxloom_engine.link_trust), which its folder walk and its held
folders follow: every row of the table the programs' own rule is tested on, and the
system's accounts read as the rule reads them.

The second test needs root (CI runs the tests as root): it lays copies of /etc/passwd,
/etc/group, /etc/nsswitch.conf, /etc/gshadow and /etc/security/group.conf over the system's
in a mount namespace of its own and runs the engine's code there as another user."""

import json
import os
import subprocess
import sys
import unittest
from pathlib import Path

from tests.engine import support
from tests.support.shared_folder import reached_by_other_users, shared_temporary_directory

support.import_engine_modules()
# Importable only once the engine folder is on the path.
from voxloom_engine import link_trust  # noqa: E402

CASES = Path(__file__).resolve().parents[1] / "fixtures" / "link_rule_cases.json"
VERDICTS = {None: "follow", link_trust.SHARED: "shared_folder"}


def verdict_of(why):
    if isinstance(why, int):
        return "other_user"
    return VERDICTS.get(why, "other_names" if str(why).startswith("names:") else repr(why))


def accounts_of(table):
    # As the system's accounts are read: /etc/gshadow's text, none, or one that cannot be read.
    shadow = table["gshadow"]
    secrets = link_trust.parse_gshadow(shadow) if isinstance(shadow, str) else None
    secrets_are = link_trust.SECRETS_READ if secrets is not None else \
        link_trust.NO_SECRETS if shadow is None else link_trust.SECRETS_UNREADABLE
    conf = table.get("group_conf")
    return link_trust.Accounts([link_trust.User(*user) for user in table["users"]],
                               [link_trust.Group(group[0], group[1], tuple(group[2]), group[3] if len(group) > 3 else "x")
                                for group in table["groups"]],
                               table["complete"], secrets_are, secrets or [],
                               isinstance(conf, str) and link_trust.grants_login_groups(conf))


def entries_of(secrets):
    return None if secrets is None else [[s.name, s.password, list(s.members)] for s in secrets]


class RuleTable(unittest.TestCase):
    def test_every_case_of_the_rule_table(self):
        cases = json.loads(CASES.read_text(encoding="utf-8"))
        accounts = {name: accounts_of(table) for name, table in cases["accounts"].items()}
        for row in cases["groups"]:
            with self.subTest(groups=row["case"]):
                self.assertEqual(link_trust.group_has_no_one_else(accounts[row["accounts"]], row["owner"], row["gid"]),
                                 row["alone"])
        for row in cases["gshadow"]:
            with self.subTest(gshadow=row["case"]):
                self.assertEqual(entries_of(link_trust.parse_gshadow(row["text"])), row["entries"])
        for row in cases["group_passwords"]:
            with self.subTest(group_password=row["password"]):
                self.assertEqual(link_trust.group_password_locked(row["password"]), row["locked"])
        for row in cases["group_conf"]:
            with self.subTest(group_conf=row["case"]):
                self.assertEqual(link_trust.grants_login_groups(row["text"]), row["grants"])
        for row in cases["account_sources"]:
            with self.subTest(account_sources=row["case"]):
                self.assertEqual(link_trust.account_sources_are_listed(row["nsswitch"]), row["listed"])
        for row in cases["links"]:
            with self.subTest(links=row["case"]):
                known = accounts[row.get("accounts", "private groups")]
                owner, group, mode, acl = row["folder"]
                sight = link_trust.LinkSight(row["link"][0], row["link"][1], owner, group, 0o40000 | int(mode, 8), acl)
                asked = []

                def alone(owner, gid, known=known, asked=asked):
                    asked.append((owner, gid))
                    return link_trust.group_has_no_one_else(known, owner, gid)

                why = link_trust.judge(sight, cases["me"], row.get("roots_too", True), alone)
                self.assertEqual(verdict_of(why), row["verdict"])
                # The refusal names the link's maker and names, whatever the reason.
                if isinstance(why, int):
                    self.assertEqual(why, sight.link_owner)
                if verdict_of(why) == "other_names":
                    self.assertEqual(why, "names:%d" % sight.link_names)
                # The accounts are enumerated only for a folder its group may write.
                if not int(mode, 8) & 0o020:
                    self.assertEqual(asked, [])


# Run as the case's user in the mount namespace: the engine's walk of <folder>, as JSON on
# standard output. (The engine writes only into folders its caller holds; it follows no link
# by a path of its own.)
PROBE = """
import json, sys
sys.path.insert(0, sys.argv[1])
from voxloom_engine import folder_walk
folder = sys.argv[2]
opened, left_out, failed = folder_walk.open_files_in(folder, lambda name: name.endswith(".wav"))
for f in opened:
    f.close()
print(json.dumps({"read": [f.path for f in opened], "left_out": left_out}))
"""


class SystemAccounts(unittest.TestCase):
    def test_the_systems_accounts_decide_who_is_alone_in_a_private_group(self):
        """As ana (uid 4545), whose 0775 folder of her private group 4545 holds her own link
        `talk.wav` to a recording of hers: the engine's walk reads it while no other user can
        be in that group; a user by primary group, one listed on a second entry of the gid, and
        account sources that may not list everyone, a member /etc/gshadow alone names, a group
        password there, an /etc/gshadow ana cannot read (as an ordinary user cannot) and groups
        given at login each make it a folder others may change. Root's own links in a 0775
        folder of group root are refused alike."""
        if os.geteuid() != 0:
            raise AssertionError("a mount namespace and another user take root (CI runs the tests as root)")
        usual_passwd = Path("/etc/passwd").read_text(encoding="utf-8")
        usual_group = Path("/etc/group").read_text(encoding="utf-8")
        usual_gshadow = Path("/etc/gshadow").read_text(encoding="utf-8") if os.path.exists("/etc/gshadow") else ""
        ana = "ana:x:4545:4545::/nonexistent:/usr/sbin/nologin\n"
        bo = "bo:x:4546:4546::/nonexistent:/bin/sh\n"
        listed = "passwd: files\ngroup: files\n"
        alone = usual_gshadow + "ana:!::\n"
        comments = "# services;ttys;users;times;groups\n"
        # A mount needs a file to cover: groups given at login are tried where the system has one.
        login_groups_file = os.path.exists("/etc/security/group.conf")
        cases = [
            # (case, passwd, group, nsswitch.conf, gshadow, whether the user may read it,
            #  group.conf, the user who runs, the folder's group, followed)
            ("ana alone in her group", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed, alone, True,
             comments, 4545, 4545, True),
            ("bo has ana's group as his primary group", usual_passwd + ana + "bo:x:4546:4545::/nonexistent:/bin/sh\n",
             usual_group + "ana:x:4545:\n", listed, alone, True, comments, 4545, 4545, False),
            ("a second entry of the gid lists bo", usual_passwd + ana + bo,
             usual_group + "ana:x:4545:\nbo:x:4546:\nana-share:x:4545:bo\n", listed, alone, True, comments,
             4545, 4545, False),
            ("a directory service may know more users", usual_passwd + ana, usual_group + "ana:x:4545:\n",
             "passwd: files sss\ngroup: files sss\n", alone, True, comments, 4545, 4545, False),
            ("/etc/gshadow alone lists bo in ana's group", usual_passwd + ana + bo,
             usual_group + "ana:x:4545:\nbo:x:4546:\n", listed, usual_gshadow + "ana:!::bo\nbo:!::\n", True,
             comments, 4545, 4545, False),
            # "secret", as crypt(3) gives it with the salt "ab".
            ("ana's group has a password", usual_passwd + ana + bo, usual_group + "ana:x:4545:\nbo:x:4546:\n", listed,
             usual_gshadow + "ana:abNANd1rDfiNc::\nbo:!::\n", True, comments, 4545, 4545, False),
            ("/etc/gshadow cannot be read", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed, alone, False,
             comments, 4545, 4545, False),
            ("root in a folder of group root", usual_passwd, usual_group, listed, usual_gshadow, True, comments,
             0, 0, False),
        ]
        if login_groups_file:
            cases.append(("groups are given at login", usual_passwd + ana, usual_group + "ana:x:4545:\n", listed,
                          alone, True, "*;*;*;Al0000-2400;audio\n", 4545, 4545, False))
        files = {"passwd": "passwd", "group": "group", "nsswitch.conf": "nsswitch.conf", "gshadow": "gshadow"}
        if login_groups_file:
            files["group.conf"] = "security/group.conf"
        engine = reached_by_other_users(support.engine_dir())
        for name, passwd, group, nsswitch, gshadow, readable, group_conf, user, folder_group, followed in cases:
            with self.subTest(case=name):
                place = shared_temporary_directory()
                self.addCleanup(place.cleanup)
                top = Path(place.name)
                for file, text in (("passwd", passwd), ("group", group), ("nsswitch.conf", nsswitch),
                                   ("gshadow", gshadow), ("group.conf", group_conf)):
                    (top / file).write_text(text, encoding="utf-8")
                # root:shadow 0640 on the system; here of the user's group where they may read it.
                os.chown(top / "gshadow", 0, user if readable else 0)
                os.chmod(top / "gshadow", 0o640)
                folder, target = top / "work", top / "target"
                folder.mkdir()
                target.mkdir()
                (target / "private.wav").write_bytes(b"RIFF")
                os.symlink(target / "private.wav", folder / "talk.wav")
                for entry in (target, target / "private.wav", folder / "talk.wav"):
                    os.lchown(entry, user, user)
                os.chown(folder, user, folder_group)
                os.chmod(folder, 0o775)
                binds = " && ".join("mount --bind %s /etc/%s" % (top / copy, system) for copy, system in files.items())
                run = subprocess.run(
                    ["unshare", "-m", "sh", "-c",
                     "mount --make-rprivate / && %s && exec setpriv --reuid=%d --regid=%d --clear-groups \"$@\""
                     % (binds, user, user), "probe", sys.executable, "-c", PROBE, str(engine), str(folder)],
                    capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                seen = json.loads(run.stdout)
                if followed:
                    self.assertEqual(seen, {"read": [str(folder / "talk.wav")], "left_out": []})
                    continue
                self.assertEqual(seen, {"read": [], "left_out": [[str(folder / "talk.wav"), link_trust.SHARED]]})


if __name__ == "__main__":
    unittest.main()
