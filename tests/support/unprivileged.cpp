#include "support/unprivileged.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_env.h"

namespace voxloom::testkit {

void as_a_user_other_than_root(const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        checks();
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const TempDir own_temp(Reach::everyone);
    ASSERT_EQ(::chown(own_temp.path().c_str(), 65534, 65534), 0);
    EnvGuard env;
    env.set("TMPDIR", own_temp.path().string());
    const ProgramRun run = run_program("/usr/bin/setpriv",
                                       {"--reuid=65534", "--regid=65534", "--clear-groups", "--", std::filesystem::read_symlink("/proc/self/exe").string(),
                                        "--gtest_filter=" + name},
                                       own_temp.path());
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
}

}  // namespace voxloom::testkit
