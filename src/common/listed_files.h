#pragma once
// Reading a file that a folder walk listed, later, without reading whatever another user put
// at its name meanwhile. A walk follows a symbolic link only when the running user or root
// made it where no other user may change it (files::link_distrust); in a folder others may
// write (a 1777 one) a listed file may still be swapped for another user's link after the
// listing. So the
// file is opened again in its folder by the same rule, must be the very file the listing saw
// (device and inode), and every later read, by this process or a program it starts, goes
// through that open file.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/link_trust.h"
#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom::files {

struct OpenedFile {
    UniqueFd fd;  // open for reading, when opened
    // A link the listing would not follow stands at a listed file's name now (put there
    // after the listing): left out as the listing leaves such links out (distrust_reason).
    std::optional<DistrustedLink> distrusted_link;
    std::string error;  // why it could not be opened, when neither of the above
    bool replaced = false;  // the error is that another file stands at a listed file's name
};

// The file `path` names, the user's own choice: links followed; it must be a regular file
// ("it is not a regular file"), else the system's text.
OpenedFile open_named_file(const std::filesystem::path& path);

// The entry `name` of the open folder `folder`, which a listing saw as the file (`device`,
// `inode`), links followed: a link there is followed only by the listing's rule
// (link_distrust, checked again now), and what is opened must
// be the file listed ("it was replaced after its folder was listed"). Otherwise the
// system's text. The entry is looked at first through a descriptor that reads nothing, so
// that no FIFO put in the file's place holds the open back.
OpenedFile open_listed_file(int folder, const std::string& name, dev_t device, ino_t inode);

// A path naming the open file `fd` itself, whatever stands at its name now: this process's
// entry in /proc ("/proc/<pid>/fd/<fd>", not /proc/self), which a program this process
// starts as the same user opens as the same file while `fd` stays open. The error when
// /proc does not show it: "cannot hand the open file to another program: /proc does not
// show this process's open files".
Result<std::string> path_through_proc(int fd);

}  // namespace voxloom::files
