"""The files directly inside a folder, as the OCR engine lists the images of a folder it is
given, each opened once for every later read. A symbolic link is followed only by the
programs' link rule (link_trust): the running user or root made it, and no other user may
write the folder holding it. A link another user put into a folder both may write, or one
of the user's own renamed into place by a user who may write a folder it was in, would lead
the walk to files of the running user's that the other user may not read, and their text
would be published beside the link. Such links are left out and named to the caller. Each
file is opened in the folder listed, by the same rule at that moment, and must be the very
file the listing saw, so that a link or another file put at its name after the listing is
never read in its place; the readers (PIL, pdfinfo, pdftoppm...) then read the open file
through reading_path()."""

import errno
import os
import stat

from voxloom_engine.link_trust import distrust

# Each file is looked at first through a descriptor that reads nothing (no FIFO put at its
# name holds the open back), then opened for reading through that descriptor.
_LOOK_FLAGS = os.O_PATH | os.O_CLOEXEC


class OpenedFile:
    """A file opened for reading: `path` names it to the user, `fd` is the open file, `info`
    its os.stat_result. close() when done with it."""

    def __init__(self, path, fd, info):
        self.path, self.fd, self.info = path, fd, info

    def reading_path(self):
        """A path naming this open file itself, not whatever stands at its name: through this
        process's entry in /proc, so that child programs (same user) open the same file."""
        return "/proc/%d/fd/%d" % (os.getpid(), self.fd)

    def close(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


class LinkLeftOut(Exception):
    """A link the walk does not follow stands at a file's name; `why` says why (link_trust.distrust)."""

    def __init__(self, why):
        super().__init__(why)
        self.why = why


def _opened(path, held, expected=None):
    """OpenedFile of the file the O_PATH descriptor `held` stands for (closed here), opened
    for reading through it: it must be a regular file, and the file `expected` (an
    os.stat_result) when given; OSError otherwise."""
    try:
        info = os.fstat(held)
        if expected is not None and (not stat.S_ISREG(info.st_mode) or (info.st_dev, info.st_ino)
                                     != (expected.st_dev, expected.st_ino)):
            raise OSError(errno.ESTALE, "it was replaced after its folder was listed")
        if not stat.S_ISREG(info.st_mode):
            raise OSError(errno.EINVAL, "not a regular file")
        fd = os.open("/proc/self/fd/%d" % held, os.O_RDONLY | os.O_CLOEXEC | os.O_NOCTTY)
        return OpenedFile(path, fd, info)
    finally:
        os.close(held)


def open_named(path):
    """A file the user named, opened by its path (links followed): OpenedFile, or OSError."""
    return _opened(path, os.open(path, _LOOK_FLAGS))


def open_files_in(folder, wanted):
    """(opened, left_out, failed) for the folder `folder`, in name order: an OpenedFile for
    each regular file (links followed by the rule above) whose name `wanted(name)` accepts;
    (path, why) of each such entry that is a link not to follow (link_trust.distrust);
    (path, OSError) of each that was listed but could not be opened as the file listed.
    OSError when the folder cannot be opened or listed."""
    dir_fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        opened, left_out, failed = [], [], []
        for name in sorted(os.listdir(dir_fd)):
            if not wanted(name):
                continue
            try:
                entry = os.stat(name, dir_fd=dir_fd, follow_symlinks=False)
                target = os.stat(name, dir_fd=dir_fd) if stat.S_ISLNK(entry.st_mode) else entry
            except OSError:
                continue  # gone meanwhile, or a link that leads nowhere
            if not stat.S_ISREG(target.st_mode):
                continue
            path = os.path.join(folder, name)
            why = distrust(entry, dir_fd)
            if why is not None:
                left_out.append((path, why))
                continue
            try:
                opened.append(_open_in(dir_fd, name, path, target))
            except LinkLeftOut as link:
                left_out.append((path, link.why))
            except OSError as exc:
                failed.append((path, exc))
        return opened, left_out, failed
    finally:
        os.close(dir_fd)


def _open_in(dir_fd, name, path, listed):
    held = os.open(name, _LOOK_FLAGS | os.O_NOFOLLOW, dir_fd=dir_fd)
    try:
        entry = os.fstat(held)
        if stat.S_ISLNK(entry.st_mode):
            # A link now: followed only by the same rule, as held here. One put there after
            # this look leads to the file listed, or is refused as another file.
            why = distrust(entry, dir_fd)
            if why is not None:
                raise LinkLeftOut(why)
            os.close(held)
            held = -1
            held = os.open(name, _LOOK_FLAGS, dir_fd=dir_fd)
    except BaseException:
        if held >= 0:
            os.close(held)
        raise
    return _opened(path, held, listed)
