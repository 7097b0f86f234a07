#pragma once
// The files a folder walk gave the page (expand_inputs), remembered by the path the page
// holds, so that a command reading one of them later (transcription, speaker labels, OCR)
// reads the very file listed: in a folder others may write (a 1777 one), another user may
// put a link to the desktop user's private media at a listed name after the listing, and
// the text read from it would be published (an export, a transcript saved beside it). A file
// the user gave by itself is read by its path, links followed, as the user chose it.
//
// What is kept lasts as long as the page holds the path: one entry a path (a later listing
// replaces the earlier one), and the open file of each job reading it until the job ends
// or the page lets the path go (release_inputs), so that a day of folders added and
// removed leaves nothing behind.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The paths the page no longer holds: their entries go, and so do the open files of the
// jobs that read them (a job whose item was removed is never polled to its end).
void release_inputs(const std::vector<std::string>& paths);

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

// The open file that the engine's job `task_id` reads `path` through, kept until
// release_job_input(task_id) or release_inputs names the path; nothing for a file read by
// its own path. Task ids are the engine's: a later job of the same id replaces the entry.
void hold_job_input(std::int64_t task_id, const std::string& path, std::shared_ptr<const UniqueFd> file);
void release_job_input(std::int64_t task_id);

// How much is kept now: the paths remembered as listed and the open files held for jobs.
struct KeptInputs {
    std::size_t listed = 0;
    std::size_t job_files = 0;
    bool operator==(const KeptInputs&) const = default;
};
KeptInputs kept_inputs();

}  // namespace voxloom::app
