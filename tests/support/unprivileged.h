#pragma once
// What a user other than root meets (a folder they may not write into, one they may not
// list) cannot be shown to root, whom no permission keeps out, and CI runs the tests as
// root. Such checks run as the user nobody there.
#include <functional>

namespace voxloom::testkit {

// Runs `checks` here when this test runs as a user other than root. As root: starts this
// test program for the current case alone as the user nobody (65534, group 65534, no other
// groups), with a temporary folder of nobody's own as TMPDIR, so that the case comes back
// here as nobody, and fails the case unless it passed there, showing that run's output.
// Whatever the case did before the call it does again in that run.
void as_a_user_other_than_root(const std::function<void()>& checks);

}  // namespace voxloom::testkit
