#pragma once
// The files a folder walk gave the page (expand_inputs), remembered by the path the page
// holds, so that a command reading one of them later (transcription, speaker labels, OCR)
// reads the very file listed: in a folder others may write (a 1777 one), another user may
// put a link to the desktop user's private media at a listed name after the listing, and
// the text read from it would be published (an export, a transcript saved beside it). A file
// the user gave by itself is read by its path, links followed, as the user chose it.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/process/unique_fd.h"
#include "common/result.h"

namespace voxloom::app {

// Where a walk found a file: its folder (by the path the walk reached it by, and the folder
// that was there then) and its name there, and the file the walk saw (links followed).
struct ListedInput {
    std::filesystem::path folder;
    dev_t folder_device = 0;
    ino_t folder_inode = 0;
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

// Remembers `path` as found by a walk; a later listing of the same path replaces it.
void remember_listed_input(const std::string& path, const ListedInput& listed);

// `path` given by the user by itself: read as named from now on.
void forget_listed_input(const std::string& path);

// What a command hands the program that reads an input: the path as given, or, for a
// listed file, the name of its open file (files::path_through_proc), valid while `held`
// lives.
struct ReadableInput {
    std::string path;
    std::shared_ptr<const UniqueFd> held;  // nothing for a file read by its own path
};

// `path` ready to be read: a listed file is opened in its folder by the walk's rule
// (files::open_listed_file), and must be the folder and the file listed. Error, for a
// listed file that was replaced or is now another user's link: "文件在列出其所在文件夹之后
// 被替换，未读取：{path}（{reason}）"; other failures "无法打开文件：{path}（{reason}）".
Result<ReadableInput> readable_input(const std::string& path);

}  // namespace voxloom::app
