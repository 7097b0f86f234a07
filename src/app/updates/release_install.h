#pragma once
// Installing a release tarball over the release tree the program runs from.
//
// A release tree holds the programs, the engine folder and a VERSION file. An install
// stages the new tree beside the old one (same file system), unpacks into it refusing
// unsafe members (release_unpack.h), gives it the old tree's models and Python runtime as
// hard links (kept_entries.h; the old tree keeps them too), the old tree's owner (when root
// installs) and group on every path, and the old tree's mode, setgid bits and ACLs on its
// folders, swaps the two folders in one atomic step, and keeps the old tree as
// "<tree>.previous" until nothing runs from it any more (a `voxl serve` started from the
// old tree keeps running from there, with its own files), to be removed at a later start
// (install_leftovers.h). Any failure before the swap leaves the tree as it was; a failure
// after it swaps back; an install stopped at any point (killed) leaves the old or the new
// tree, each with its models, and its scratch files are removed at the next start. One
// install at a time.
//
// Root takes no step there that a user could turn elsewhere (install_policy.h): a tree a
// user owns is installed as that user, by a process of the owner's own.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/updates/install_step.h"
#include "app/updates/kept_entries.h"
#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// What stopped an install, for a reader's own words (the error text says it in English):
// the tree takes no update here (why_not_installable), another install runs, the package
// could not be unpacked into a new tree, the file system refused a step of making the new
// tree or putting it in place, or the owner's process that root left the install to ended
// before it answered (it was stopped or killed).
enum class InstallFailure { refused, busy, package, files, interrupted };

class [[nodiscard]] InstallStatus {
public:
    InstallStatus() = default;
    InstallStatus(InstallFailure failure, Error error) : status_(std::move(error)), failure_(failure) {}

    // An install made, with the groups its kept entries could not keep (see share_kept).
    static InstallStatus success(std::vector<KeptGroup> groups_not_kept = {}) {
        InstallStatus done;
        done.groups_not_kept_ = std::move(groups_not_kept);
        return done;
    }
    bool ok() const { return status_.ok(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status_.error(); }
    InstallFailure failure() const { return failure_; }
    const std::vector<KeptGroup>& groups_not_kept() const { return groups_not_kept_; }

private:
    Status status_;
    InstallFailure failure_ = InstallFailure::files;
    std::vector<KeptGroup> groups_not_kept_;
};

// Installs the verified `archive` of `version` over `tree`.
InstallStatus install_release(const fs::path& tree, const fs::path& archive, const std::string& version,
                              const InstallStepHook& step = {});

// The install itself, by whoever acts on the tree (see on_behalf_of_owner), from the
// package open as `package`.
InstallStatus install_here(const fs::path& tree, int package, const std::string& version, const InstallStepHook& step);

}  // namespace voxloom::app
