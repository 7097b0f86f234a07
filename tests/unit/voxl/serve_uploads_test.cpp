// The uploads a killed server left behind: which names are uploads, and which of them the
// next server removes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/test_env.h"
#include "voxl/serve/transcription_endpoint.h"

namespace {

namespace fs = std::filesystem;
using voxl::serve::remove_abandoned_uploads;
using voxl::serve::upload_owner;

// The id of a process that ran and has ended.
pid_t ended_pid() {
    // The child ends at once and waitpid reaps it, so the returned id belongs to a process that is
    // no longer running.
    const pid_t child = ::fork();
    // _exit leaves without running exit handlers or flushing the stdio buffers the child copied
    // from the test process.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The four bytes only make the file a non-empty regular file; nothing reads them back.
void touch(const fs::path& path) { std::ofstream(path) << "RIFF"; }

TEST(serve_uploads, the_owner_comes_from_the_name) {
    const struct {
        const char* name;
        std::optional<pid_t> owner;
    } cases[] = {
        {"upload_file_4242_1700000000000000000.wav", 4242},
        {"upload_file_4242_17.bin", 4242},
        {"upload_my_field_77_123.mp3", 77},
        {"upload_file_4242_.wav", std::nullopt},
        {"upload_file__123.wav", std::nullopt},
        {"upload_file_42x_123.wav", std::nullopt},
        {"upload_file_4242_1700", std::nullopt},
        {"clip_file_4242_1700.wav", std::nullopt},
        {"upload_0_123.wav", std::nullopt},
        {"upload_file_99999999999999999999_1.wav", std::nullopt},
    };
    // Going by the cases, the owner is the number just before the last numeric part, and an
    // extension must follow that part. Empty or non-digit parts, another prefix and a number too
    // large for pid_t give no owner. Streaming the name shows which case failed.
    for (const auto& c : cases) EXPECT_EQ(upload_owner(c.name), c.owner) << c.name;
}

TEST(serve_uploads, only_regular_uploads_of_ended_processes_are_removed) {
    voxloom::testkit::TempDir dir;
    const fs::path folder = dir.path();
    // The three ids give one owner that has ended, one that is still running (the process that
    // started this one) and the test process itself.
    const std::string dead = std::to_string(ended_pid());
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    touch(folder / ("upload_file_" + dead + "_1.wav"));
    touch(folder / ("upload_file_" + alive + "_2.wav"));
    touch(folder / ("upload_file_" + own + "_3.wav"));
    touch(folder / "notes.txt");
    // A directory that carries an ended owner's upload name shows that only regular files are
    // taken.
    fs::create_directory(folder / ("upload_file_" + dead + "_4.dir"));
    // A link with an upload's name is never followed, nor removed.
    touch(dir.path() / "target.wav");
    // The link's target sits in the same folder, so finding target.wav afterwards shows the target
    // was not removed through the link.
    fs::create_symlink(dir.path() / "target.wav", folder / ("upload_file_" + dead + "_5.wav"));

    // Of the six entries, only the regular upload of the ended process qualifies, so the count is
    // 1.
    EXPECT_EQ(remove_abandoned_uploads(folder), 1u);
    EXPECT_FALSE(fs::exists(folder / ("upload_file_" + dead + "_1.wav")));
    // symlink_status checks each entry itself, so the link counts as present even apart from its
    // target.
    for (const std::string& name : {"upload_file_" + alive + "_2.wav", "upload_file_" + own + "_3.wav",
                                   std::string("notes.txt"), "upload_file_" + dead + "_4.dir",
                                   "upload_file_" + dead + "_5.wav", std::string("target.wav")})
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / name))) << name;
    // A folder that does not exist removes nothing and yields 0 rather than throwing.
    EXPECT_EQ(remove_abandoned_uploads(dir.path() / "missing"), 0u);
}

}  // namespace
