#pragma once
// A child process described but not started: the program, its arguments, its working
// folder and the changes to the environment it inherits. Callers
// build one, add what they need and hand it to the process layer (process.h) to start.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace voxloom {

struct ChildCommand {
    // A path, or a bare name looked up in PATH when started.
    std::string program;
    std::vector<std::string> args;
    // Inherited when empty.
    std::optional<std::filesystem::path> working_dir;
    // A folder held open that the child starts in, in place of `working_dir` (-1: none).
    // The child changes to the folder itself, not to a path naming it, so a folder renamed
    // meanwhile, or a link put in its place, changes nothing. The caller keeps the
    // descriptor open until the start has returned.
    int working_dir_fd = -1;
    // The child's own working folder by a path, for a program that takes a relative path as
    // one below another: it leads to the folder the child is in, whatever is at its name.
    static constexpr const char* kOwnWorkingFolder = "/proc/self/cwd";
    // Environment edits on top of the inherited environment: a value sets the variable,
    // nothing removes it. Later edits of the same name replace earlier ones.
    std::map<std::string, std::optional<std::string>> env_changes;

    void set_env(const std::string& name, std::string value) { env_changes[name] = std::move(value); }
    void remove_env(const std::string& name) { env_changes[name] = std::nullopt; }

    // The value the child will see for `name` given the parent's environment, or nothing
    // when it will be unset.
    std::optional<std::string> effective_env(const std::string& name) const;
};

}  // namespace voxloom
