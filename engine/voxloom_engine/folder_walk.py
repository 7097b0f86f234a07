"""The files directly inside a folder, as the OCR engine lists the images of a folder it is
given. A symbolic link is followed only when the running user or the folder's owner made
it, the kernel's rule for links in sticky folders: a link another user put into a folder
both may write would lead the walk to files of the running user's that its maker may not
read, and their text would be published beside the link. Such links are left out and
named to the caller."""

import os
import stat


def files_in(folder, wanted):
    """(files, left_out) for the folder `folder`: the paths of the regular files (links
    followed) whose names `wanted(name)` accepts, sorted by name, and (path, uid) of each
    such entry that is another user's link, in the same order. OSError when the folder
    cannot be opened or listed."""
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        holder = os.fstat(fd).st_uid
        own = os.geteuid()
        files, left_out = [], []
        for name in sorted(os.listdir(fd)):
            if not wanted(name):
                continue
            try:
                entry = os.stat(name, dir_fd=fd, follow_symlinks=False)
                target = os.stat(name, dir_fd=fd) if stat.S_ISLNK(entry.st_mode) else entry
            except OSError:
                continue  # gone meanwhile, or a link that leads nowhere
            if not stat.S_ISREG(target.st_mode):
                continue
            path = os.path.join(folder, name)
            if stat.S_ISLNK(entry.st_mode) and entry.st_uid not in (own, holder):
                left_out.append((path, entry.st_uid))
            else:
                files.append(path)
        return files, left_out
    finally:
        os.close(fd)
