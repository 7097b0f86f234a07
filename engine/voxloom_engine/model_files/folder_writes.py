"""Every change the model files make below a models root goes through here.

A models root may be open to other users (a group's shared folder, a root of 0777), who
can put links and files of their own under any name in it. So below the root nothing is
reached through a path: each folder is opened on its own, without following a link, and
every name is used relative to its open folder. A file that is created, written, resumed,
moved or removed must be a regular file of the running user (one that is written, with no
other name); a lock file, which is never written, a regular file; anything else is
refused with a RefusedPath that names it. A file takes its final name by
a rename of the very file that was written, checked afterwards. The root itself is the
user's configuration and is taken as it is.
"""

import contextlib
import dataclasses
import errno
import os
import secrets
import shutil
import stat

from voxloom_engine.folder_names import shown_path

_DIR_FLAGS = os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC
_NO_FOLLOW = os.O_NOFOLLOW | os.O_CLOEXEC | os.O_NONBLOCK   # O_NONBLOCK: a planted FIFO never blocks the open
NEW_FOLDER_MODE = 0o777   # less the umask, as os.makedirs makes folders
NEW_FILE_MODE = 0o644
USERS_FILE_MODE = 0o666   # less the umask: a file the user sees, as any program makes it
PARTIAL_SUFFIX = ".partial"   # a file being written takes its name plus this until it is whole


class RefusedPath(OSError):
    """A name in a models folder that is not a file of ours to change."""

    def __init__(self, path, reason):
        super().__init__(errno.EPERM, reason, path)
        self.path, self.reason = path, reason

    def __str__(self):
        return "refusing %s: %s" % (shown_path(self.path), self.reason)


@dataclasses.dataclass(frozen=True)
class Rule:
    """What a file must be, beyond a regular file reached without a link, for a use."""
    own: bool            # the running user's
    single_name: bool    # no other name (hard link) anywhere


WRITE = Rule(own=True, single_name=True)    # written or resumed: the bytes are changed
MOVE = Rule(own=True, single_name=False)    # renamed or removed: only this name changes
# Locked: opened read-only and never written, so in a folder a group shares it may be the
# file another member made; locking it changes nothing of it.
LOCK = Rule(own=False, single_name=False)
# Made by this process with O_EXCL: new, so ours whatever owner the file system shows (one
# that squashes root's files to another user shows that one).
NEW = Rule(own=False, single_name=True)


def _why_refused(info, rule):
    """Why a file of this lstat/fstat may not be used under `rule`, or None."""
    if stat.S_ISLNK(info.st_mode):
        return "it is a symbolic link"
    if not stat.S_ISREG(info.st_mode):
        return "it is not a regular file"
    if rule.own and info.st_uid != os.geteuid():
        return "it belongs to another user (uid %d)" % info.st_uid
    if rule.single_name and info.st_nlink != 1:
        return "it has other names (%d links)" % info.st_nlink
    return None


def _same_file(a, b):
    return (a.st_dev, a.st_ino) == (b.st_dev, b.st_ino)


class Folder:
    """A folder below (or at) the models root, held open by its descriptor."""

    def __init__(self, fd, path):
        self.fd, self.path = fd, path

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def close(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1

    def path_of(self, name):
        return os.path.join(self.path, name)

    def lstat(self, name):
        """The entry's own status (a link is not followed), or None when there is none."""
        try:
            return os.stat(name, dir_fd=self.fd, follow_symlinks=False)
        except FileNotFoundError:
            return None

    # ------------------------------------------------------------ folders

    def subfolder(self, name, create=False):
        """The folder `name` in this one, opened without following a link; made first
        when `create` and missing. FileNotFoundError when missing and not made."""
        for _attempt in (1, 2):
            try:
                return Folder(os.open(name, _DIR_FLAGS | os.O_NOFOLLOW, dir_fd=self.fd), self.path_of(name))
            except FileNotFoundError:
                if not create:
                    raise
            except NotADirectoryError:
                info = self.lstat(name)
                reason = "it is a symbolic link" if info and stat.S_ISLNK(info.st_mode) else "it is not a folder"
                raise RefusedPath(self.path_of(name), reason) from None
            with contextlib.suppress(FileExistsError):   # made by another process meanwhile: open that
                os.mkdir(name, NEW_FOLDER_MODE, dir_fd=self.fd)
        raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), self.path_of(name))

    def descend(self, names, create=False):
        """The folder at the "/"-separated or listed `names` below this one (a new Folder;
        this one stays open)."""
        parts = names.split("/") if isinstance(names, str) else list(names)
        current = Folder(os.dup(self.fd), self.path)
        try:
            for part in (p for p in parts if p):
                deeper = current.subfolder(part, create)
                current.close()
                current = deeper
        except BaseException:
            current.close()
            raise
        return current

    def remove_empty(self, name):
        """Removes the folder `name` when it is empty (never through a link); whether it went."""
        try:
            os.rmdir(name, dir_fd=self.fd)
        except OSError:
            return False
        return True

    def prune(self, name):
        """Removes the empty folders in the folder `name`, deepest first, then `name` itself
        when it is left empty. Links are neither followed nor removed."""
        try:
            top = self.subfolder(name)
        except OSError:   # missing, a link, or not a folder
            return
        with top:
            for _path, dirs, _files, fd in os.fwalk(".", topdown=False, dir_fd=top.fd):
                for child in dirs:
                    with contextlib.suppress(OSError):
                        os.rmdir(child, dir_fd=fd)
        self.remove_empty(name)

    # ------------------------------------------------------------ files

    def _open_existing(self, name, flags, rule):
        """`name` opened with `flags` (no link followed) when it passes `rule`; RefusedPath
        otherwise; FileNotFoundError when there is none."""
        path = self.path_of(name)
        before = self.lstat(name)
        if before is None:
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), path)
        reason = _why_refused(before, rule)
        if reason:
            raise RefusedPath(path, reason)
        try:
            fd = os.open(name, flags | _NO_FOLLOW, dir_fd=self.fd)
        except OSError as exc:
            if exc.errno == errno.ELOOP:
                raise RefusedPath(path, "it is a symbolic link") from None
            raise
        return self._checked(fd, path, rule, before)

    def _create_new(self, name, flags, mode=NEW_FILE_MODE):
        """A new file `name`, made by this call (never an existing name, never through a link)."""
        path = self.path_of(name)
        try:
            fd = os.open(name, flags | os.O_CREAT | os.O_EXCL | _NO_FOLLOW, mode, dir_fd=self.fd)
        except FileExistsError:
            info = self.lstat(name)
            reason = _why_refused(info, WRITE) if info is not None else None
            raise RefusedPath(path, reason or "another process made it meanwhile") from None
        return self._checked(fd, path, NEW, None)

    @staticmethod
    def _checked(fd, path, rule, before):
        try:
            info = os.fstat(fd)
            reason = _why_refused(info, rule)
            if reason is None and before is not None and not _same_file(info, before):
                reason = "it was replaced while it was opened"
            if reason:
                raise RefusedPath(path, reason)
            os.set_blocking(fd, True)
        except BaseException:
            os.close(fd)
            raise
        return fd

    def open_partial(self, name):
        """(binary file open for reading and writing, whether it existed) of the partial file
        `name`: our own one resumed, else a new one."""
        try:
            fd, existed = self._open_existing(name, os.O_RDWR, WRITE), True
        except FileNotFoundError:
            fd, existed = self._create_new(name, os.O_RDWR), False
        return os.fdopen(fd, "r+b"), existed

    def replace_file(self, name, data, users=False):
        """Gives `name` the bytes `data` in a new file of ours: written under a name nobody
        can make beforehand, then renamed over `name` (a link there is replaced, never
        written through). With `users`, a file the user sees: new, it gets 0666 less the
        umask; replacing a file of ours with no other name, that file's permission bits and
        (where the user may give it) its group; and where the folder takes no new file, our
        own file there is written in place (a 0666 file in a 0555 folder)."""
        kept = self.lstat(name) if users else None
        if kept is not None and _why_refused(kept, WRITE) is not None:
            kept = None
        mode = NEW_FILE_MODE if not users else 0o600 if kept is not None else USERS_FILE_MODE
        for _attempt in range(8):
            temp = "%s.tmp-%d-%s" % (name, os.getpid(), secrets.token_hex(8))
            try:
                fd = self._create_new(temp, os.O_WRONLY, mode)
                break
            except RefusedPath:   # taken meanwhile, against all odds: another name
                continue
            except PermissionError:
                if not users:
                    raise
                self._write_in_place(name, data)
                return
        else:
            raise RefusedPath(self.path_of(name), "no temporary name beside it could be made")
        with os.fdopen(fd, "wb") as handle:
            try:
                if kept is not None:
                    with contextlib.suppress(PermissionError):   # a group the user is not in
                        os.fchown(handle.fileno(), -1, kept.st_gid)
                    os.fchmod(handle.fileno(), stat.S_IMODE(kept.st_mode) & 0o777)
                handle.write(data)
                handle.flush()
                os.fsync(handle.fileno())
                self.place(temp, handle, name)
            except BaseException:
                self.remove_own(temp, handle)
                raise

    def _write_in_place(self, name, data):
        """Writes our own file `name` (a regular file with no other name, reached without a
        link) in place; the folder's PermissionError stands for anything else."""
        try:
            fd = self._open_existing(name, os.O_WRONLY, WRITE)
        except (RefusedPath, FileNotFoundError):
            raise PermissionError(errno.EACCES, os.strerror(errno.EACCES), self.path_of(name)) from None
        with os.fdopen(fd, "wb") as handle:
            handle.truncate(0)
            handle.write(data)
            handle.flush()
            os.fsync(handle.fileno())

    def open_append(self, name, mode=NEW_FILE_MODE):
        """`name` opened for appending: our own file, else a new one of `mode` (less the umask)."""
        try:
            fd = self._open_existing(name, os.O_WRONLY | os.O_APPEND, WRITE)
        except FileNotFoundError:
            fd = self._create_new(name, os.O_WRONLY | os.O_APPEND, mode)
        return os.fdopen(fd, "ab")

    def claim(self, name, mode=NEW_FILE_MODE):
        """Makes `name` a new, empty file of ours (mode less the umask), never over an entry
        that is there and never through a link; whether it was made."""
        try:
            fd = self._create_new(name, os.O_WRONLY, mode)
        except RefusedPath:   # the name is taken
            return False
        os.close(fd)
        return True

    def open_lock(self, name):
        """A descriptor of the lock file `name` to flock, made when missing. It is never written."""
        try:
            return self._open_existing(name, os.O_RDONLY, LOCK)
        except FileNotFoundError:
            pass
        try:
            return self._create_new(name, os.O_RDONLY)
        except RefusedPath:
            return self._open_existing(name, os.O_RDONLY, LOCK)   # another process made it meanwhile

    def refusal(self, name):
        """The RefusedPath that a change of the existing `name` would meet, or None."""
        info = self.lstat(name)
        reason = _why_refused(info, MOVE) if info is not None else None
        return RefusedPath(self.path_of(name), reason) if reason else None

    def own_size(self, name):
        """The size of `name` when it is a file of ours, else None (a link's target is not read)."""
        info = self.lstat(name)
        return info.st_size if info is not None and _why_refused(info, WRITE) is None else None

    def remove_own(self, name, handle):
        """Removes `name` when it still is the file open as `handle`."""
        info = self.lstat(name)
        if info is not None and _same_file(info, os.fstat(handle.fileno())):
            os.unlink(name, dir_fd=self.fd)

    def place(self, name, handle, final):
        """Gives the file open as `handle`, now named `name`, the name `final` in this folder,
        replacing what had that name (a rename: nothing is written through it). Refused when
        `name` no longer is that file, before or after the rename."""
        ours = os.fstat(handle.fileno())
        info = self.lstat(name)
        if info is None or not _same_file(info, ours):
            raise RefusedPath(self.path_of(name), "it was replaced while it was written")
        os.rename(name, final, src_dir_fd=self.fd, dst_dir_fd=self.fd)
        placed = self.lstat(final)
        if placed is None or not _same_file(placed, ours):
            # Someone swapped the name in the instant before the rename: take theirs away again.
            if placed is not None and not stat.S_ISDIR(placed.st_mode):
                with contextlib.suppress(OSError):
                    os.unlink(final, dir_fd=self.fd)
            raise RefusedPath(self.path_of(name), "it was replaced while it was written")

    def move_out(self, name, target, target_name):
        """Moves our file `name` to `target_name` in the Folder `target`, replacing what had
        that name there (not a folder). Copied when the two lie on different file systems."""
        if self.lstat(name) is None:
            raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), self.path_of(name))
        refused = self.refusal(name)
        if refused:
            raise refused
        try:
            os.rename(name, target_name, src_dir_fd=self.fd, dst_dir_fd=target.fd)
            return
        except OSError as exc:
            if exc.errno != errno.EXDEV:
                raise
        partial = target_name + PARTIAL_SUFFIX
        fd = self._open_existing(name, os.O_RDONLY, MOVE)
        with os.fdopen(fd, "rb") as reader:
            handle, _existed = target.open_partial(partial)
            with handle:
                handle.truncate(0)
                shutil.copyfileobj(reader, handle)
                handle.flush()
                os.fsync(handle.fileno())
                target.place(partial, handle, target_name)
            self.remove_own(name, reader)


def open_root(root, create=False):
    """The models root as a Folder (made with its parents when `create`): the root itself may be
    a link, the user's configuration names it."""
    if create:
        os.makedirs(root, exist_ok=True)
    return Folder(os.open(root, _DIR_FLAGS), root)


def open_working_folder(shown):
    """The folder this process was started in as a Folder, named `shown` in what it says: a
    folder the program that started it holds open, whatever has been put at its name since."""
    return Folder(os.open(".", _DIR_FLAGS), shown)


def open_held(through, shown):
    """A folder another program holds open as a Folder, named `shown` in what it says:
    `through` names that program's open folder itself (its /proc/<pid>/fd/<n>), whatever has
    been put at the folder's name since it was reached."""
    return Folder(os.open(through, _DIR_FLAGS), shown)


def open_below_root(root, names, create=False):
    """The folder at `names` below the models root, reached without following a link."""
    with open_root(root, create) as top:
        return top.descend(names, create)
