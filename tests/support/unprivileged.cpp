/*
 * Lets tests run as root check what an unprivileged user meets: the current case is run again as
 * nobody through setpriv, from copies that ReachedByOtherUsers makes of the test program and
 * fixtures where other users can read them. The sanitizer runtimes read a copy of the suppressions
 * and write reports into a folder anyone may write to, copied back to the build's report folder at
 * the end.
 */
#include "support/unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/engine_folder.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace voxloom::testkit {

namespace {

// Whether every user reaches `path`: a folder passed through, or a file in one.
bool every_user_reaches(const fs::path& path) {
    std::error_code ec;
    // A file counts as reached when its folder can be passed through; the file's own permissions
    // are not checked.
    return fs::is_directory(path, ec) ? every_user_passes(path) : every_user_passes(fs::path(path).parent_path());
}

// The value of `key` in the sanitizer options `options` ("a=1:b=2"), "" when not there.
std::string option_value(const std::string& options, const std::string& key) {
    const std::string wanted = key + "=";
    // `end` is the next colon or the string's end, so "a=1:b=2" with key b yields 2.
    for (std::size_t at = 0; at <= options.size();) {
        const std::size_t end = std::min(options.find(':', at), options.size());
        if (options.compare(at, wanted.size(), wanted) == 0) return options.substr(at + wanted.size(), end - at - wanted.size());
        at = end + 1;
    }
    return "";
}

// `options` with the value of `key` replaced by `value`.
std::string with_option(const std::string& options, const std::string& key, const std::string& value) {
    std::string out;
    for (std::size_t at = 0; at <= options.size();) {
        const std::size_t end = std::min(options.find(':', at), options.size());
        std::string option = options.substr(at, end - at);
        // Only fields starting with key= are rewritten, the rest keep their order: "a=1:b=2" with
        // b and 9 gives "a=1:b=9". A missing key is not added.
        if (option.starts_with(key + "=")) option = key + "=" + value;
        out += (out.empty() ? "" : ":") + option;
        at = end + 1;
    }
    return out;
}

std::string env_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

ReachedByOtherUsers::ReachedByOtherUsers() {
    // The sanitized build's variables (cmake/Sanitizers.cmake), when this process has them.
    const std::string leaks = env_value("LSAN_OPTIONS");
    const std::string suppressions = option_value(leaks, "suppressions");
    // The suppressions file is copied when other users cannot reach it, and the path of the copy
    // replaces the old one.
    if (!suppressions.empty()) env_.set("LSAN_OPTIONS", with_option(leaks, "suppressions", (*this)(suppressions).string()));
    const std::string log_path = option_value(env_value("ASAN_OPTIONS"), "log_path");
    // Without a log_path, or with one whose folder every user reaches, reports need no detour.
    if (log_path.empty() || every_user_reaches(fs::path(log_path).parent_path())) return;
    build_reports_ = fs::path(log_path).parent_path();
    reports_.emplace(Reach::everyone);
    // 01777 lets any user create report files there, while the sticky bit keeps each from removing
    // the others' files.
    if (::chmod(reports_->path().c_str(), 01777) != 0) throw std::runtime_error("chmod failed");
    const std::string reached_log_path = (reports_->path() / fs::path(log_path).filename()).string();
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        env_.set(variable, with_option(env_value(variable), "log_path", reached_log_path));
}

ReachedByOtherUsers::~ReachedByOtherUsers() {
    if (!reports_) return;
    std::error_code ec;
    for (fs::directory_iterator it(reports_->path(), ec), end; !ec && it != end; it.increment(ec))
        fs::copy_file(it->path(), build_reports_ / it->path().filename(), ec);
}

fs::path ReachedByOtherUsers::operator()(const fs::path& path, const std::vector<std::string>& beside) {
    bool reached = every_user_reaches(path);
    for (const std::string& name : beside) reached = reached && every_user_reaches(path.parent_path() / name);
    if (reached) return path;
    if (!copies_) copies_.emplace(Reach::everyone);
    // Each call gets its own numbered folder (1, 2, ...), so copies with the same names do not
    // collide.
    const fs::path folder = copies_->path() / std::to_string(++copied_);
    fs::create_directory(folder);
    std::vector<std::string> names = beside;
    names.insert(names.begin(), path.filename().string());
    for (const std::string& name : names) {
        // canonical resolves a linked entry so that the copy starts from the real one; links
        // inside a copied folder stay links.
        const fs::path source = fs::canonical(path.parent_path() / name);
        fs::copy(source, folder / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    return folder / path.filename();
}

void as_a_user_other_than_root(const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        checks();
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    ReachedByOtherUsers reach;
    const fs::path program = reach(fs::read_symlink("/proc/self/exe"));
    const TempDir own_temp(Reach::everyone);
    // The folder is handed to user and group 65534, the ids setpriv runs the child as below, so
    // the child owns its TMPDIR.
    ASSERT_EQ(::chown(own_temp.path().c_str(), 65534, 65534), 0);
    EnvGuard env;
    env.set("TMPDIR", own_temp.path().string());
    env.set(kFixturesCopyVariable, reach(fixtures_folder()).string());
    const ProgramRun run = run_program("/usr/bin/setpriv",
                                       {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program.string(),
                                        "--gtest_filter=" + name},
                                       own_temp.path());
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // gtest's summary line shows that the filter matched the case and it passed, which the exit
    // code alone does not.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
}

}  // namespace voxloom::testkit
