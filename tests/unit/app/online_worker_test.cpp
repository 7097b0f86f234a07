// The download worker's chain of attempts against a yt-dlp stand-in
// (tests/fixtures/fake_ytdlp.sh): which runs happen, with which cookie source, and the
// result each way of ending leaves. The real yt-dlp cannot show these failures; the
// worker's road with it is tested in tests/online.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "app/core/app_state.h"
#include "app/online/download_worker.h"
#include "support/test_env.h"

using namespace voxloom;
using namespace voxloom::app;
namespace fs = std::filesystem;

namespace {

// One scripted run of the fixture script: its exit code, stderr text, the file names it creates,
// seconds to sleep first and stdout text. The setup loop writes it as stepN.code, .err, .files,
// .sleep and .out files, and leaves out any field that is empty or zero.
struct Step {
    int code = 0;
    std::string err;
    std::vector<std::string> files{};
    int sleep_s = 0;
    std::string out{};
};

struct Case {
    const char* name;
    std::vector<Step> steps;  // the title fetch first
    std::vector<const char*> browsers;  // profile folders under XDG_CONFIG_HOME
    std::string cookie_source = "none";
    // Expected: the cookie source of each run ("-" for none), the error or the file names.
    std::vector<std::string> sources;
    std::optional<std::string> error;
    std::optional<std::string> error_code;
    std::vector<std::string> files;
    // The files a failed download leaves in its folder.
    std::vector<std::string> kept = {};
};

void write(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

// Returns the file's lines without their newlines; a missing file gives an empty list.
std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// 23 is the length of "--cookies-from-browser " with its trailing space. If no space follows the
// name, find returns npos and substr takes the rest of the line. A call without the flag reads as
// "-".
std::string source_of(const std::string& call) {
    const auto at = call.find("--cookies-from-browser ");
    if (at == std::string::npos) return "-";
    const auto start = at + 23;
    return call.substr(start, call.find(' ', start) - start);
}

}  // namespace

// Runs are numbered from 1 in the order they happen, and the title fetch is the first. A failed
// title fetch does not stop the download run that follows. A 404 stops at once, with the error
// lower-cased and the code site_not_found. In the browser chain, the folders "microsoft-edge" and
// "google-chrome" show up as the sources edge and chrome. The HTTP 500 after chrome ends the chain
// before chromium is tried, and the error names the browser last used.
TEST(online_worker, attempt_chain) {
    const std::string title_hint = "获取视频信息超时（120 秒无响应）";
    const Case cases[] = {
        {"public download",
         {{0, "", {}, 0, "Talk"}, {0, "", {"Talk.m4a"}}},
         {}, "none", {"-", "-"}, std::nullopt, std::nullopt, {"Talk.m4a"}},
        {"several files",
         {{0, "", {}, 0, "Feed"}, {0, "", {"a.m4a", "b.m4a", "c.m4a"}}},
         {}, "none", {"-", "-"}, std::nullopt, std::nullopt, {"a.m4a", "b.m4a", "c.m4a"}},
        {"not found ends at once, lower-cased",
         {{1, "ERROR: HTTP Error 404: Not Found"}, {1, "ERROR: HTTP Error 404: Not Found"}},
         {}, "none", {"-", "-"}, "error: http error 404: not found", "site_not_found", {}},
        {"a non-zero exit with a printed file is a failure",
         {{0, "", {}, 0, "x"}, {1, "ERROR: broken playlist", {"junk.m3u"}}},
         {}, "none", {"-", "-"}, "error: broken playlist", std::nullopt, {}, {"junk.m3u"}},
        {"sign in, then a cookie failure with no browser: one last try",
         {{0, "", {}, 0, "x"}, {1, "ERROR: Sign in to confirm"}, {1, "ERROR: keyring unavailable"},
          {1, "ERROR: still nothing"}},
         {}, "none", {"-", "-", "-", "-"},
         "ERROR: keyring unavailable (no-cookie retry: ERROR: still nothing)", std::nullopt, {}},
        {"browser chain stops at a non-cookie failure",
         {{0, "", {}, 0, "x"}, {1, "HTTP Error 403: Forbidden"}, {1, "could not read the Cookie database"},
          {1, "cookie again"}, {1, "ERROR: HTTP Error 500"}},
         {"microsoft-edge", "google-chrome", "chromium"}, "edge", {"edge", "-", "edge", "edge", "chrome"},
         "error: http error 500 (browser: chrome)", std::nullopt, {}},
        {"a browser that works ends the chain",
         {{0, "", {}, 0, "x"}, {1, "members only"}, {1, "cookie: decrypt failed"}, {0, "", {"v.m4a"}}},
         {"chromium"}, "chromium", {"chromium", "-", "chromium", "chromium"}, std::nullopt, std::nullopt, {"v.m4a"}},
        {"title time-out puts its hint in front of a later error",
         {{0, "", {}, 600}, {1, "ERROR: HTTP Error 404: Not Found"}},
         {}, "none", {"-", "-"}, std::nullopt, "site_not_found", {}},
        {"no file found after a success",
         {{0, "", {}, 0, "x"}, {0, "", {}, 0, "[download] done\n"}},
         {}, "none", {"-", "-"}, std::nullopt, std::nullopt, {}},
    };
    // Each case gets a fresh home. engine/yt-dlp links to the fixture script, so the worker runs
    // it as the downloader. FAKE_YTDLP_DIR points the script at the step files and at the calls
    // log read below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::FakeHome home;
        const fs::path engine = home.home() / "engine";
        const fs::path fake = home.home() / "fake";
        fs::create_directories(engine);
        fs::create_directories(fake);
        fs::create_symlink(fs::path(VOXLOOM_SOURCE_DIR) / "tests/fixtures/fake_ytdlp.sh", engine / "yt-dlp");
        home.env().set("FAKE_YTDLP_DIR", fake.string());
        for (const char* b : c.browsers) fs::create_directories(home.config() / b);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const fs::path step = fake / ("step" + std::to_string(i + 1));
            write(step.string() + ".code", std::to_string(s.code));
            if (!s.err.empty()) write(step.string() + ".err", s.err + "\n");
            if (!s.out.empty()) write(step.string() + ".out", s.out + "\n");
            if (s.sleep_s) write(step.string() + ".sleep", std::to_string(s.sleep_s));
            std::string files;
            for (const auto& f : s.files) files += f + "\n";
            if (!files.empty()) write(step.string() + ".files", files);
        }
        fs::create_directories(home.home() / "Downloads");
        AppState state;
        *state.download_busy->lock() = true;
        state.download_started_at->store(77);
        state.download_results->lock()->emplace(5, DownloadResult{});
        DownloadJob job;
        job.url = "https://www.example.org/watch";
        job.save_path = (home.home() / "Downloads").string();
        job.browser_spec = c.cookie_source;
        job.engine_dir = engine;
        job.download_busy = state.download_busy;
        job.download_started_at = state.download_started_at;
        job.download_results = state.download_results;
        job.task_id = 5;
        job.audio_only = true;
        job.busy_token = 77;
        // A title fetch that hangs is cut off long before it would end; every other run
        // has time to spare on a busy machine.
        DownloadTimeouts timeouts;
        // The hanging title step sleeps 600 seconds, so a 10-second deadline cuts it off quickly;
        // every other case keeps 120 seconds.
        timeouts.title_s = c.steps.front().sleep_s > 0 ? 10 : 120;
        download_worker(std::move(job), timeouts);

        std::vector<std::string> sources;
        // Every logged call must end with "--" and the link, so no option can follow the URL.
        for (const auto& call : lines_of(fake / "calls")) {
            sources.push_back(source_of(call));
            EXPECT_TRUE(call.ends_with("-- https://www.example.org/watch")) << call;
        }
        EXPECT_EQ(sources, c.sources);
        EXPECT_FALSE(*state.download_busy->lock());
        const DownloadResult r = state.download_results->lock()->at(5);
        EXPECT_TRUE(r.done);
        // On success only the file names are compared. file_paths is set only when there is more
        // than one file, and file_path alone names a single download.
        if (!c.files.empty()) {
            ASSERT_TRUE(r.file_path.has_value()) << r.error.value_or("");
            EXPECT_FALSE(r.error.has_value());
            std::vector<std::string> names{fs::path(*r.file_path).filename().string()};
            if (r.file_paths) {
                names.clear();
                for (const auto& p : *r.file_paths) names.push_back(fs::path(p).filename().string());
            }
            EXPECT_EQ(names, c.files);
            EXPECT_EQ(r.file_paths.has_value(), c.files.size() > 1);
        } else {
            EXPECT_FALSE(r.file_path.has_value());
            ASSERT_TRUE(r.error.has_value());
            if (c.error) {
                EXPECT_EQ(*r.error, *c.error);
            }
            EXPECT_EQ(r.error_code, c.error_code);
            // A failed download keeps what it fetched; a folder it left empty is gone.
            const fs::path audio_root = home.tmp() / ("voxloom-" + std::to_string(getuid())) / "voxloom_online_audio";
            std::vector<std::string> kept;
            if (fs::exists(audio_root)) {
                for (const auto& entry : fs::recursive_directory_iterator(audio_root)) {
                    if (entry.is_directory()) EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
                    else kept.push_back(entry.path().filename().string());
                }
            }
            EXPECT_EQ(kept, c.kept);
        }
        // The timed-out title fetch puts its hint at the very start of the error, and the later
        // 404 follows on a new line.
        if (std::string(c.name).starts_with("title time-out")) {
            EXPECT_EQ(r.error->rfind(title_hint, 0), 0u) << *r.error;
            EXPECT_NE(r.error->find("\nerror: http error 404"), std::string::npos) << *r.error;
        }
        if (std::string(c.name).starts_with("no file found")) {
            EXPECT_EQ(r.error->rfind("下载完成但找不到文件", 0), 0u) << *r.error;
        }
    }
}

// A download into the save folder whose title could not be fetched: its file moves into a
// folder named after its stem, and the folder "untitled" it was downloaded into goes. As
// yt-dlp ends, its folder is moved away and a link to another folder put at its name, where
// a file of the same name lies: the download's own file moves, the other folder keeps its
// file, and neither the link nor the folder moved away is removed.
TEST(online_worker, an_untitled_download_moves_into_a_folder_named_after_its_file) {
    testkit::FakeHome home;
    const fs::path engine = home.home() / "engine";
    const fs::path fake = home.home() / "fake";
    const fs::path save = home.home() / "Downloads";
    const fs::path other = home.home() / "other";
    fs::create_directories(engine);
    fs::create_directories(fake);
    fs::create_directories(save);
    fs::create_directories(other);
    write(other / "Talk.m4a", "kept");
    fs::create_symlink(fs::path(VOXLOOM_SOURCE_DIR) / "tests/fixtures/fake_ytdlp.sh", engine / "yt-dlp");
    home.env().set("FAKE_YTDLP_DIR", fake.string());
    // The title fetch fails, so the download goes into a folder named "untitled". step2.sh runs
    // during the download step: it moves that folder to "untitled.moved" and puts a symlink to
    // other at its name, where other already holds a Talk.m4a.
    write(fake / "step1.code", "1");
    write(fake / "step1.err", "ERROR: no title\n");
    write(fake / "step2.files", "Talk.m4a\n");
    write(fake / "step2.sh", "mv '" + (save / "untitled").string() + "' '" + (save / "untitled.moved").string() +
                                 "' && ln -s '" + other.string() + "' '" + (save / "untitled").string() + "'\n");
    AppState state;
    *state.download_busy->lock() = true;
    state.download_started_at->store(77);
    state.download_results->lock()->emplace(5, DownloadResult{});
    DownloadJob job;
    job.url = "https://www.example.org/watch";
    job.save_path = save.string();
    job.browser_spec = "none";
    job.engine_dir = engine;
    job.download_busy = state.download_busy;
    job.download_started_at = state.download_started_at;
    job.download_results = state.download_results;
    job.task_id = 5;
    job.busy_token = 77;
    download_worker(std::move(job), DownloadTimeouts{});

    const DownloadResult r = state.download_results->lock()->at(5);
    ASSERT_TRUE(r.file_path.has_value()) << r.error.value_or("");
    // The worker found its own file, which holds the "x\n" the script wrote, not through the link.
    // It moved the file into a folder named after its stem, and other's file kept its content.
    EXPECT_EQ(*r.file_path, (save / "Talk" / "Talk.m4a").string());
    EXPECT_EQ(testkit::read_file(save / "Talk" / "Talk.m4a"), "x\n");
    EXPECT_EQ(testkit::read_file(other / "Talk.m4a"), "kept");
    // The moved-away folder was emptied but left in place, and the symlink was not removed.
    EXPECT_TRUE(fs::is_empty(save / "untitled.moved"));
    EXPECT_TRUE(fs::is_symlink(save / "untitled"));
}
