/*
 * Keeps two tables under one mutex: the paths a folder walk listed, and the open files jobs read
 * them through. It also reopens a listed file through the folder it was found in.
 * remember_listed_input fills the path table during expansion. readable_input looks a path up,
 * checks that the folder at the remembered path is still the folder walked, and opens the name
 * there against the listed file's device and inode. hold_job_input then keeps that open file per
 * task, but only while the path is remembered. release_inputs clears both tables for the paths the
 * page let go.
 */
#include "app/intake/listed_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "common/link_trust.h"
#include "common/listed_files.h"
#include "common/os_error.h"

namespace voxloom::app {
namespace {

// The open file a job reads, and the path the page knows it by.
struct JobInput {
    // The page's path; release_inputs matches it against the paths let go to find the jobs to
    // drop.
    std::string path;
    // Shared with the job's reader, so the file stays open while either the job or this table
    // holds it.
    std::shared_ptr<const UniqueFd> file;
};

// Both maps are read and changed only under `lock`, so a path's entry and its jobs' files change
// together.
struct Remembered {
    std::mutex lock;
    std::map<std::string, ListedInput> by_path;
    std::map<std::int64_t, JobInput> by_task;
};

Remembered& remembered() {
    static Remembered* table = new Remembered;  // lives to the end: worker threads may still ask
    return *table;
}

// Returns a copy, so readable_input can open files after the lock is let go rather than holding it
// across system calls.
std::optional<ListedInput> listed_as(const std::string& path) {
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    const auto found = table.by_path.find(path);
    if (found == table.by_path.end()) return std::nullopt;
    return found->second;
}

// `detail` follows the path directly: it is empty for a plain replacement, or a bracketed note
// naming the link found instead.
std::string replaced(const std::string& path, const std::string& detail) {
    return "文件在列出其所在文件夹之后被替换，未读取：" + path + detail;
}

}  // namespace

void remember_listed_input(const std::string& path, const ListedInput& listed) {
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    table.by_path.insert_or_assign(path, listed);
}

void forget_listed_input(const std::string& path) {
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    table.by_path.erase(path);
}

void release_inputs(const std::vector<std::string>& paths) {
    Remembered& table = remembered();
    // Declared before `guard`, so it is destroyed after the lock is released: the descriptors
    // moved into it are closed outside the lock.
    std::vector<std::shared_ptr<const UniqueFd>> closing;  // closed once the lock is let go
    const std::lock_guard guard(table.lock);
    for (const std::string& path : paths) table.by_path.erase(path);
    // A set for lookup by path; a path named twice in `paths` is simply erased once.
    const std::set<std::string> gone(paths.begin(), paths.end());
    std::erase_if(table.by_task, [&](auto& entry) {
        if (!gone.contains(entry.second.path)) return false;
        closing.push_back(std::move(entry.second.file));
        return true;
    });
}

// A null file is a file read by its own path, so there is nothing to keep.
void hold_job_input(std::int64_t task_id, const std::string& path, std::shared_ptr<const UniqueFd> file) {
    if (!file) return;
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    // Let go while the job started (its item removed): the job's file is not kept either.
    if (!table.by_path.contains(path)) return;
    // A later job with the same engine task id replaces the earlier entry, whose file is then let
    // go.
    table.by_task.insert_or_assign(task_id, JobInput{path, std::move(file)});
}

void release_job_input(std::int64_t task_id) {
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    table.by_task.erase(task_id);
}

KeptInputs kept_inputs() {
    Remembered& table = remembered();
    const std::lock_guard guard(table.lock);
    return KeptInputs{table.by_path.size(), table.by_task.size()};
}

Result<ReadableInput> readable_input(const std::string& path) {
    const std::optional<ListedInput> listed = listed_as(path);
    // A path not remembered was given by the user by itself and is read by name; with `held` null,
    // nothing needs keeping alive.
    if (!listed) return ReadableInput{path, nullptr};
    // The folder as the walk reached it, which must still be the folder walked: one put in
    // its place since is no folder the user gave.
    const UniqueFd folder(::open(listed->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    // errno is read straight after the failing open or fstat, before any other call can change it.
    if (!folder || ::fstat(folder.get(), &info) != 0) return make_error("无法打开文件：" + path + "（" + os_error_text(errno) + "）");
    // A different device or inode means another folder now stands at the remembered path.
    if (info.st_dev != listed->folder_device || info.st_ino != listed->folder_inode) return make_error(replaced(path, ""));
    // The name is opened inside the checked folder descriptor, and the result must match the
    // device and inode the walk saw.
    files::OpenedFile opened = files::open_listed_file(folder.get(), listed->name, listed->device, listed->inode);
    if (opened.distrusted_link) {
        // Another user's link gets a note with that user's uid; any other distrusted link gets the
        // generic link note.
        if (opened.distrusted_link->why == files::DistrustedLink::Why::other_user)
            return make_error(replaced(path, "（现为另一用户 uid " + std::to_string(opened.distrusted_link->owner) + " 的符号链接）"));
        return make_error(replaced(path, "（现为不跟随的符号链接）"));
    }
    if (!opened.fd) {
        // A file that no longer matches the listed one counts as replaced; any other failure
        // carries the open's own error text.
        if (opened.replaced) return make_error(replaced(path, ""));
        return make_error("无法打开文件：" + path + "（" + opened.error + "）");
    }
    // Shared so that a job can keep the same descriptor through hold_job_input after this call
    // returns.
    auto held = std::make_shared<const UniqueFd>(std::move(opened.fd));
    // The returned path names the open descriptor, so the reader opens the checked file; it is
    // valid only while `held` lives.
    auto through = files::path_through_proc(held->get());
    if (!through) return make_error("无法打开文件：" + path + "（" + through.error() + "）");
    return ReadableInput{std::move(through).value(), std::move(held)};
}

}  // namespace voxloom::app
