// `voxl live` end to end: the real speech engine, with VOXLOOM_MIC_WAV standing in for the
// microphone (the engine plays the file in real time).
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "common/process/process.h"
#include "support/engine_folder.h"
#include "support/eventually.h"
#include "support/speech.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* kFirst = "The weather today is sunny with a light wind from the west.";
const char* kSecond = "Please remember to bring the documents to the meeting on Monday morning.";

struct LiveRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `voxl live -y` (the build's, or `program`); `interrupt_when`, if given, is asked with
// the standard error seen so far and sends SIGINT once it says yes.
LiveRun run_live(const std::function<bool(const std::string&)>& interrupt_when = {}, const fs::path& program = {}) {
    voxloom::ChildCommand command;
    command.program = program.empty() ? (fs::path(VOXLOOM_BUILD_DIR) / "voxl").string() : program.string();
    command.args = {"live", "-y"};
    auto child = voxloom::spawn_child(command);
    if (!child) throw std::runtime_error(child.error());
    auto process = child.value();
    LiveRun result;
    std::mutex mutex;
    const auto drain = [&mutex](voxloom::UniqueFd pipe, std::string& into) {
        char block[4096];
        for (ssize_t n; (n = ::read(pipe.get(), block, sizeof block)) > 0;) {
            std::lock_guard lock(mutex);
            into.append(block, static_cast<std::size_t>(n));
        }
    };
    std::thread out(drain, process->take_stdout(), std::ref(result.out));
    std::thread err(drain, process->take_stderr(), std::ref(result.err));
    if (interrupt_when) {
        const bool seen = vt::eventually(
            [&] {
                std::lock_guard lock(mutex);
                return interrupt_when(result.err);
            },
            120s);
        EXPECT_TRUE(seen) << result.err;
        ::kill(process->pid(), SIGINT);
    }
    const auto status = process->wait_for(120s);
    if (!status) process->kill_group(SIGKILL);
    out.join();
    err.join();
    const auto ended = status.value_or(process->wait());
    result.code = ended.exit_code ? *ended.exit_code : 128 + ended.signal.value_or(0);
    return result;
}

class VoxlLive : public ::testing::Test {
protected:
    void SetUp() override {
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        home_.env().unset("VOXL_TEST_TIMINGS");
        vt::make_speech(kFirst, home_.home() / "first.wav");
        vt::make_speech(kSecond, home_.home() / "second.wav");
    }
    vt::FakeHome home_;
};

TEST_F(VoxlLive, the_whole_recording_becomes_the_final_text_on_standard_output) {
    home_.env().set("VOXLOOM_MIC_WAV", (home_.home() / "first.wav").string());
    const LiveRun run = run_live();
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LE(vt::word_error_rate(kFirst, run.out), 0.2) << run.out;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "the final text alone, on one line";
    EXPECT_NE(run.err.find("listening… press Ctrl+C to stop\n"), std::string::npos) << run.err;
}

TEST_F(VoxlLive, ctrl_c_part_way_prints_the_text_so_far_and_exits_0) {
    // The first sentence, a pause of five minutes, then the second: Ctrl+C comes during the
    // pause, as the stand-in microphone plays in real time, however far behind a busy
    // machine's decoder runs (the rest is never played, so the pause costs no time).
    const fs::path mic = home_.home() / "mic.wav";
    const std::string command = "sox '" + (home_.home() / "first.wav").string() + "' -p pad 0 300 | sox - '" +
                                (home_.home() / "second.wav").string() + "' '" + mic.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    home_.env().set("VOXLOOM_MIC_WAV", mic.string());
    // Once the partial text shows the first sentence's last word.
    const LiveRun run = run_live([](const std::string& err) { return err.find("west") != std::string::npos; });
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_LE(vt::word_error_rate(kFirst, run.out), 0.2) << run.out;
    // Stopped during the pause: nothing of the second sentence was heard.
    EXPECT_EQ(run.out.find("meeting"), std::string::npos) << run.out;
}

TEST_F(VoxlLive, a_stop_the_decoder_is_behind_at_waits_for_the_words_spoken_before_it) {
    // An engine whose stop answers that the words before it are still being decoded: they
    // come with the polls after it, and the final text holds them.
    const fs::path bin = home_.home() / "bin";
    fs::create_directories(bin);
    fs::copy_file(fs::path(VOXLOOM_BUILD_DIR) / "voxl", bin / "voxl");
    const fs::path engine = home_.home() / "engine";
    vt::make_fake_engine_folder(engine);
    fs::copy_file(vt::built_engine_folder() / "model_downloader.py", engine / "model_downloader.py");
    home_.env().set("VOXLOOM_ENGINE_DIR", engine.string());
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "mic_decoding");
    home_.env().unset("LC_MESSAGES");
    // The stop says that the decoding goes on and what a second Ctrl+C does, in the
    // locale's language.
    const std::pair<const char*, const char*> locales[] = {
        {"C.UTF-8", "stopped listening; the words said before the stop are still being decoded — press Ctrl+C again "
                    "to drop the rest\n"},
        {"zh_CN.UTF-8", "已停止收音；停止前说的话仍在解码，再按一次 Ctrl+C 放弃其余部分\n"},
    };
    for (const auto& [locale, notice] : locales) {
        SCOPED_TRACE(locale);
        home_.env().set("LC_ALL", locale);
        const LiveRun run = run_live([](const std::string& err) { return err.find("listening") != std::string::npos; },
                                     bin / "voxl");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "hello world\n") << run.err;
        EXPECT_NE(run.err.find(notice), std::string::npos) << run.err;
    }
}

}  // namespace
