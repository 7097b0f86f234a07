/*
 * Runs a case's checks in a new run of this test binary limited to that case. An environment
 * marker naming the case makes that run execute the checks directly instead of starting yet
 * another run.
 */
#include "support/fresh_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/test_env.h"

namespace voxloom::testkit {
namespace {

constexpr const char* kMarker = "VOXLOOM_TEST_FRESH_PROCESS";

}  // namespace

void in_fresh_process(const std::function<void()>& checks) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (const char* marked = std::getenv(kMarker); marked && name == marked) {
        checks();
        return;
    }
    EnvGuard env;
    env.set(kMarker, name);
    // /proc/self/exe is this program. Both the exit code and gtest's line for one passed test are
    // required, so a run whose filter matched no test does not pass.
    const ProgramRun run = run_program(std::filesystem::read_symlink("/proc/self/exe"), {"--gtest_filter=" + name});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
}

}  // namespace voxloom::testkit
