#pragma once
// What a user other than root meets (a folder they may not write into, one they may not
// list) cannot be shown to root, whom no permission keeps out, and CI runs the tests as
// root. Such checks run as the user nobody there; other tests run programs of the build as
// other users too.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace voxloom::testkit {

// What a test runs as another user, where that user can reach it. A checkout inside a
// folder only its owner may pass through (root's home, mode 0700) keeps other users out of
// the build and the sources: there this hands out copies, in a temporary folder every user
// reaches, of what it is asked for, and while it lasts the sanitized programs this process
// starts read a copy of the leak suppressions and write their reports into a folder every
// user may write to, from which they go to the build's folder of reports at the end. A
// checkout every user reaches is used where it is.
class ReachedByOtherUsers {
public:
    ReachedByOtherUsers();
    ~ReachedByOtherUsers();
    ReachedByOtherUsers(const ReachedByOtherUsers&) = delete;
    ReachedByOtherUsers& operator=(const ReachedByOtherUsers&) = delete;
    // `path` where every user reaches it and the entries named `beside` in its folder (a
    // program's engine folder), else copies of them, side by side in a folder of their own
    // (a folder copied whole, the links inside it kept as links). Answers the path's copy.
    fs::path operator()(const fs::path& path, const std::vector<std::string>& beside = {});

private:
    std::optional<TempDir> copies_;
    int copied_ = 0;
    fs::path build_reports_;
    std::optional<TempDir> reports_;
    EnvGuard env_;
};

// Runs `checks` here when this test runs as a user other than root. As root: starts this
// test program (a copy every user reaches, with the build's engine folder beside it when
// there is one, see ReachedByOtherUsers) for the current case alone as the user nobody
// (65534, group 65534, no other groups), with a temporary folder of nobody's own as TMPDIR
// and the fixtures read from a copy nobody reaches, so that the case comes back here as
// nobody, and fails the case unless it passed there, showing that run's output. Whatever
// the case did before the call it does again in that run.
void as_a_user_other_than_root(const std::function<void()>& checks);

}  // namespace voxloom::testkit
