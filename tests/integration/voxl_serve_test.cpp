// `voxl serve` end to end against the real speech engine the build lays out, on flite
// speech: curl as the client, and raw loopback sockets where the exact bytes matter (or
// where a client must misbehave).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/env.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/process/child_runner.h"
#include "common/process/process.h"
#include "common/process/unique_fd.h"
#include "support/engine_folder.h"
#include "support/eventually.h"
#include "support/program_run.h"
#include "support/speech.h"
#include "support/test_env.h"

namespace vt = voxloom::testkit;
namespace fs = std::filesystem;
using voxloom::Json;
using namespace std::chrono_literals;

namespace {

const char* kSpoken = "The weather today is sunny with a light wind from the west. "
                      "Please remember to bring the documents to the meeting on Monday morning.";
const char* kShort = "I agree with you completely and I will send the report tomorrow afternoon.";
// For uploads whose words are not looked at: each is transcribed in a moment.
const char* kBrief = "Thank you.";

fs::path built_voxl() { return fs::path(VOXLOOM_BUILD_DIR) / "voxl"; }

std::string envelope(const std::string& message) {
    return R"({"error":{"code":null,"message":)" + Json(message).dump() +
           R"(,"param":null,"type":"invalid_request_error"}})";
}

using vt::ProgramRun;

struct Answer {
    int status = 0;
    std::string head;  // status line and headers, up to the blank line
    std::string body;
};

// The status code in the last line of a `curl -w '\n%{http_code}'` run, and the body before it.
// Its time limit only ends a run that hangs: a transcription on a busy core takes minutes.
Answer curl(std::vector<std::string> args) {
    args.insert(args.begin(), {"-sS", "--max-time", "600", "-w", "\n%{http_code}"});
    const ProgramRun done = vt::run_program("curl", args);
    Answer answer;
    std::string out = done.out;
    if (!out.empty() && out.back() == '\n') out.pop_back();  // the line feed run_program() adds
    const auto last = out.rfind('\n');
    answer.status = std::atoi(out.substr(last == std::string::npos ? 0 : last + 1).c_str());
    answer.body = last == std::string::npos ? "" : out.substr(0, last);
    return answer;
}

// Every connection the tests open, all together: the figures tell how many a test makes
// (each may leave a port of the machine's ephemeral range waiting for a while).
std::atomic<std::size_t> g_connects{0};

// A loopback connection to the server, or why there is none ("connect: " and the text of
// the errno): a failed connect is a result to report, never an exception on a thread.
struct Connected {
    voxloom::UniqueFd fd;
    std::string error;
};

// The socket bound to `device` first when one is named (as `curl --interface lo` does).
Connected try_connect(std::uint16_t port, const char* device = nullptr) {
    Connected out{voxloom::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), {}};
    if (!out.fd) {
        out.error = "socket: " + voxloom::os_error_text(errno);
        return out;
    }
    if (device &&
        ::setsockopt(out.fd.get(), SOL_SOCKET, SO_BINDTODEVICE, device, static_cast<socklen_t>(std::strlen(device) + 1)) != 0) {
        out.error = "SO_BINDTODEVICE: " + voxloom::os_error_text(errno);
        out.fd.reset();
        return out;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ++g_connects;
    if (::connect(out.fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        out.error = "connect: " + voxloom::os_error_text(errno);
        out.fd.reset();
    }
    return out;
}

// On the test's own thread, where the test framework reports what is thrown.
voxloom::UniqueFd connect_to(std::uint16_t port, const char* device = nullptr) {
    Connected connected = try_connect(port, device);
    if (!connected.fd) throw std::runtime_error(connected.error);
    return std::move(connected.fd);
}

// Everything the server sends until it closes (or `limit` passes).
std::string read_until_closed(int fd, std::chrono::milliseconds limit) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    char block[8192];
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, block, sizeof block, 0);
        if (n <= 0) break;
        got.append(block, static_cast<std::size_t>(n));
    }
    return got;
}

Answer split_answer(const std::string& raw) {
    Answer answer;
    const auto blank = raw.find("\r\n\r\n");
    answer.head = raw.substr(0, blank == std::string::npos ? raw.size() : blank + 4);
    answer.body = blank == std::string::npos ? "" : raw.substr(blank + 4);
    if (raw.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(raw.c_str() + 9);
    return answer;
}

// Sends `bytes` exactly as they are and reads the answer (within `limit`).
Answer raw_request(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds limit = 30s) {
    const voxloom::UniqueFd fd = connect_to(port);
    (void)!::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return split_answer(read_until_closed(fd.get(), limit));
}

// Processors of a case's own, as a list for taskset ("2,3"), for a case that pins a server
// and busy loops to them: ctest counts such a case as that many processors (PROCESSORS), and
// each takes processors this process may run on that no other such case holds, so that
// cases running together do not pile onto the same ones. A processor is held by a lock on a
// file of the build named after it, given up when the claim or its process ends. When fewer
// are free than asked (ctest told to run more tests at once than there are processors), the
// first allowed ones make up the count, shared.
class OwnCpus {
public:
    explicit OwnCpus(int count) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) throw std::runtime_error("sched_getaffinity failed");
        const fs::path claims = fs::path(VOXLOOM_BUILD_DIR) / "tests/cpu-claims";
        fs::create_directories(claims);
        std::vector<int> taken;
        for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(taken.size()) < count; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            const std::string file = (claims / ("cpu" + std::to_string(cpu))).string();
            voxloom::UniqueFd lock(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (!lock) throw std::runtime_error(file + ": " + std::strerror(errno));
            if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) continue;
            locks_.push_back(std::move(lock));
            taken.push_back(cpu);
        }
        for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(taken.size()) < count; ++cpu)
            if (CPU_ISSET(cpu, &allowed) && std::find(taken.begin(), taken.end(), cpu) == taken.end())
                taken.push_back(cpu);
        std::sort(taken.begin(), taken.end());
        for (const int cpu : taken) list_ += (list_.empty() ? "" : ",") + std::to_string(cpu);
    }
    const std::string& list() const { return list_; }

private:
    std::vector<voxloom::UniqueFd> locks_;
    std::string list_;
};

// `count` busy loops on the processors `cpus` until the end of the scope: other work that
// takes the cores a server was given, so that the server is slower than its clients.
class BusyCores {
public:
    BusyCores(const std::string& cpus, int count) {
        for (int i = 0; i < count; ++i) {
            voxloom::ChildCommand command;
            command.program = "taskset";
            command.args = {"-c", cpus, "sh", "-c", "while :; do :; done"};
            voxloom::SpawnOptions options;
            options.stdout_mode = voxloom::OutputMode::Null;
            auto loop = voxloom::spawn_child(command, options);
            if (!loop) throw std::runtime_error(loop.error());
            loops_.push_back(loop.value());
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    ~BusyCores() { stop(); }
    void stop() {
        for (const auto& loop : loops_) {
            ::kill(loop->pid(), SIGKILL);
            loop->wait();
        }
        loops_.clear();
    }

private:
    std::vector<std::shared_ptr<voxloom::ChildProcess>> loops_;
};

// A running `voxl serve --port 0`, its standard error collected; on the processors `cpus`
// alone when they are named (its engine inherits them).
class Server {
public:
    explicit Server(std::vector<std::string> args, const fs::path& program = built_voxl(), const std::string& cpus = "") {
        voxloom::ChildCommand command;
        command.program = program.string();
        command.args = {"serve", "--port", "0"};
        command.args.insert(command.args.end(), args.begin(), args.end());
        if (!cpus.empty()) {
            // taskset runs the program in its own place: the process is the server itself.
            command.args.insert(command.args.begin(), {"-c", cpus, command.program});
            command.program = "taskset";
        }
        // A model check gets all the time it needs, however busy the machine: a test that
        // wants a limit of its own names it in VOXL_TEST_TIMINGS (the later value counts).
        const std::string timings = voxloom::env::get("VOXL_TEST_TIMINGS").value_or("");
        command.set_env("VOXL_TEST_TIMINGS", "model_check_limit_ms=600000" + (timings.empty() ? "" : "," + timings));
        voxloom::SpawnOptions options;
        options.stdout_mode = voxloom::OutputMode::Null;
        auto child = voxloom::spawn_child(command, options);
        if (!child) throw std::runtime_error(child.error());
        child_ = child.value();
        reader_ = std::thread([this, pipe = child_->take_stderr()] {
            char block[4096];
            for (;;) {
                const ssize_t n = ::read(pipe.get(), block, sizeof block);
                if (n <= 0) return;
                std::lock_guard lock(mutex_);
                err_.append(block, static_cast<std::size_t>(n));
            }
        });
        // The whole banner, so a test may read any line of it.
        const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)\n[\s\S]*press Ctrl\+C to stop\n)");
        std::smatch match;
        std::string seen;
        EXPECT_TRUE(vt::eventually(
            [&] {
                seen = err();
                return std::regex_search(seen, match, listening) || child_->try_wait().has_value();
            },
            120s))
            << seen;
        if (!std::regex_search(seen, match, listening)) throw std::runtime_error("voxl serve did not start:\n" + seen);
        port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
    }
    ~Server() {
        ::kill(child_->pid(), SIGTERM);
        ::kill(child_->pid(), SIGCONT);  // a server a failed test left standing still ends too
        // A server that ended by its own exit (128 + SIGTERM) has had its leaks checked.
        const auto ended = child_->wait_for(60s);
        if (!ended) child_->kill_group(SIGKILL), child_->wait();
        reader_.join();
        EXPECT_TRUE(!ended || ended->exit_code == 128 + SIGTERM || stopped_by_test_) << ended->describe();
    }
    // Sends `signal` to the server and waits for its end.
    voxloom::ExitStatus stop_with(int signal) {
        stopped_by_test_ = true;
        ::kill(child_->pid(), signal);
        const auto status = child_->wait_for(20s);
        return status.value_or(voxloom::ExitStatus{});
    }
    std::uint16_t port() const { return port_; }
    pid_t pid() const { return child_->pid(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string err() const {
        std::lock_guard lock(mutex_);
        return err_;
    }
    // The process id of the speech engine voxl started (nothing when none runs).
    std::optional<pid_t> engine_pid() const {
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(child_->pid()) + "/task", ec)) {
            std::ifstream children(task.path() / "children");
            for (pid_t pid; children >> pid;) {
                const std::string cmdline = vt::read_file("/proc/" + std::to_string(pid) + "/cmdline");
                if (cmdline.find("engine_server.py") != std::string::npos) return pid;
            }
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<voxloom::ChildProcess> child_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string err_;
    std::uint16_t port_ = 0;
    bool stopped_by_test_ = false;
};

// The server's engine held still (SIGSTOP) until go_on() or the end of the scope: a
// transcription then lasts as long as the test wants, however fast the machine.
class HeldEngine {
public:
    explicit HeldEngine(pid_t pid) : pid_(pid), held_(::kill(pid, SIGSTOP) == 0) {}
    HeldEngine(const HeldEngine&) = delete;
    HeldEngine& operator=(const HeldEngine&) = delete;
    ~HeldEngine() { go_on(); }
    bool held() const { return held_; }
    // Whether a request waits in the held engine: a connection to its port with bytes it
    // has not read. Held still, the engine accepts and reads nothing, so the request of a
    // task stays in the kernel's queue where /proc shows it (a task's first request is
    // "transcribe"; nothing else reaches an idle engine).
    bool holds_a_request() const {
        const auto port = listening_port();
        if (!port) return false;
        for (const TcpRow& row : tcp_rows())
            if (row.state == kEstablished && row.local_port == *port && row.unread > 0) return true;
        return false;
    }
    void go_on() {
        if (held_) ::kill(pid_, SIGCONT);
        held_ = false;
    }

private:
    static constexpr unsigned kEstablished = 0x01;
    static constexpr unsigned kListening = 0x0A;
    // A line of /proc/PID/net/tcp: the local port, the state, the bytes received and not
    // read, and the socket's inode (0 for one that no process has accepted yet).
    struct TcpRow {
        unsigned local_port = 0;
        unsigned state = 0;
        unsigned long unread = 0;
        unsigned long inode = 0;
    };
    std::vector<TcpRow> tcp_rows() const {
        std::vector<TcpRow> rows;
        std::istringstream lines(vt::read_file("/proc/" + std::to_string(pid_) + "/net/tcp"));
        std::string line;
        std::getline(lines, line);  // the column names
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            TcpRow row;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> row.inode;
            const auto colon = local.find(':');
            const auto queue_colon = queues.find(':');
            if (!fields || colon == std::string::npos || queue_colon == std::string::npos) continue;
            row.local_port = static_cast<unsigned>(std::stoul(local.substr(colon + 1), nullptr, 16));
            row.state = static_cast<unsigned>(std::stoul(state, nullptr, 16));
            row.unread = std::stoul(queues.substr(queue_colon + 1), nullptr, 16);
            rows.push_back(row);
        }
        return rows;
    }
    // The port the engine listens on: the listening socket among its open files.
    std::optional<unsigned> listening_port() const {
        std::set<unsigned long> sockets;
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
            const std::string target = fs::read_symlink(fd.path(), ec).string();
            if (target.rfind("socket:[", 0) == 0) sockets.insert(std::stoul(target.substr(8)));
        }
        for (const TcpRow& row : tcp_rows())
            if (row.state == kListening && sockets.count(row.inode) > 0) return row.local_port;
        return std::nullopt;
    }
    pid_t pid_;
    bool held_;
};

class VoxlServe : public ::testing::Test {
protected:
    void SetUp() override {
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        home_.env().unset("VOXL_TEST_TIMINGS");
        home_.env().unset("VOXL_API_KEY");
        fs::create_directories(home_.tmp());
        work_ = home_.home() / "work";
        fs::create_directories(work_);
        vt::make_speech(kSpoken, clip());
        // The transcription model comes into the models root the way a user gets it.
        const ProgramRun installed = vt::run_program(built_voxl().string(), {"transcribe", "-y", "-q", clip().string()}, work_);
        ASSERT_EQ(installed.code, 0) << installed.err;
    }
    fs::path clip() const { return work_ / "clip.wav"; }
    // The engine folder of voxl_with_stand_in_engine's copy.
    fs::path stand_in_engine_folder() const { return home_.home() / "engine"; }
    // A copy of voxl in home/bin whose engine folder holds the stand-in engine and model
    // downloader (a test may put real scripts in their place); the copy's path.
    fs::path voxl_with_stand_in_engine() {
        const fs::path program = home_.home() / "bin" / "voxl";
        fs::create_directories(program.parent_path());
        fs::copy_file(built_voxl(), program);
        vt::make_fake_engine_folder(stand_in_engine_folder());
        fs::copy_file(vt::fixture("fake_model_downloader.py"), stand_in_engine_folder() / "model_downloader.py");
        home_.env().set("VOXLOOM_ENGINE_DIR", stand_in_engine_folder().string());
        return program;
    }
    // The clip `times` over in one file, work/long.wav: speech that takes a while.
    fs::path long_clip(int times) const {
        const fs::path path = work_ / "long.wav";
        std::vector<std::string> args(static_cast<std::size_t>(times), clip().string());
        args.push_back(path.string());
        const ProgramRun made = vt::run_program("sox", args);
        EXPECT_EQ(made.code, 0) << made.err;
        return path;
    }
    // Model checks that may take as long as they need on a busy machine, with an answer that
    // stands for the whole test (no upload waits for a check), and the whole upload of a
    // short clip of `spoken`.
    std::string patient_short_upload(const char* spoken = kShort);
    // 255 uploads whose bodies never come and heads that never end hold the server's
    // places while clients that keep their connections open once answered arrive all the
    // time: every probe and a real upload are answered (with the API key `key` when it is
    // not empty).
    void held_uploads_and_answered_clients_leave_room(const std::string& key);
    // The clip followed by silence, at least `bytes` in all, as work/NAME: a recording of a
    // given size (16 kHz, 16-bit mono: 32,000 bytes a second).
    fs::path padded_clip(const std::string& name, std::uintmax_t bytes) const {
        const fs::path path = work_ / name;
        const std::uintmax_t have = fs::file_size(clip());
        const std::string silence_s = std::to_string((bytes > have ? bytes - have : 0) / 32'000 + 1);
        const ProgramRun made = vt::run_program("sox", {clip().string(), path.string(), "pad", "0", silence_s});
        EXPECT_EQ(made.code, 0) << made.err;
        return path;
    }
    // The files left in the upload folder.
    std::vector<std::string> uploads() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(home_.tmp(), ec))
            if (entry.path().parent_path().filename() == "voxl-serve") names.push_back(entry.path().string());
        return names;
    }
    Answer transcribe(const Server& server, const fs::path& file, const std::string& format,
                      std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {server.url("/v1/audio/transcriptions"), "-F", "file=@" + file.string(),
                                         "-F", "response_format=" + format};
        args.insert(args.end(), extra.begin(), extra.end());
        return curl(args);
    }
    vt::FakeHome home_;
    fs::path work_;
};

TEST_F(VoxlServe, routes_and_refusals_answer_with_the_error_envelope) {
    const Server server({});
    // The banner's example names the port the server really listens on.
    const std::string example = "  try: curl " + server.url("/v1/audio/transcriptions") + " -F file=@a.mp3\n";
    EXPECT_TRUE(vt::eventually([&] { return server.err().find(example) != std::string::npos; }, 60s)) << server.err();
    // Speech models only: the speaker labels' parameter files transcribe nothing.
    const std::string models = "x_asr_zh_en, x_asr_zh_en_160ms";
    struct Case {
        std::vector<std::string> curl_args;
        int status;
        std::string body;
    };
    const std::string transcriptions = server.url("/v1/audio/transcriptions");
    const Case cases[] = {
        {{server.url("/health?probe=1")}, 200,
         R"({"model":"x_asr_zh_en","model_installed":true,"service":"voxl","status":"ok"})"},
        {{transcriptions}, 405, envelope("use POST for /v1/audio/transcriptions")},
        {{"-X", "PUT", transcriptions}, 405, envelope("use POST for /v1/audio/transcriptions")},
        {{server.url("/v1/nothing")}, 404, envelope("unknown endpoint: GET /v1/nothing")},
        {{server.url("/health/")}, 404, envelope("unknown endpoint: GET /health/")},
        {{"-X", "POST", server.url("/health")}, 404, envelope("unknown endpoint: POST /health")},
        {{transcriptions, "-H", "Content-Type: text/plain", "--data-binary", "hello"}, 400,
         envelope("expected multipart/form-data with a boundary")},
        {{transcriptions, "-F", "model=x_asr_zh_en", "-F", "response_format=text"}, 400,
         envelope("missing required field 'file'")},
        {{transcriptions, "-F", "file=@" + clip().string(), "-F", "model=whisper-1"}, 500,
         envelope("unknown model 'whisper-1'. Available: " + models)},
        {{transcriptions, "-F", "file=@" + clip().string(), "-F", "model=plda"}, 500,
         envelope("unknown model 'plda'. Available: " + models)},
        {{server.url("/health"), "-H", "Host: attacker.example"}, 403,
         envelope("host 'attacker.example' is not a loopback address")},
        {{transcriptions, "-H", "Origin: http://localhost:3000", "-F", "file=@" + clip().string()}, 403,
         envelope("requests from web pages are not accepted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curl_args.size() > 1 ? c.curl_args[0] + " " + c.curl_args[1] : c.curl_args[0]);
        const Answer answer = curl(c.curl_args);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
    }

    // The exact bytes of an error response; a lone method has the target "/"; the method
    // is compared with its case.
    const Answer lone = raw_request(server.port(), "GET\r\n\r\n");
    const std::string lone_body = envelope("unknown endpoint: GET /");
    EXPECT_EQ(lone.head, "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(lone_body.size()) + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(lone.body, lone_body);
    EXPECT_EQ(raw_request(server.port(), "get /health HTTP/1.1\r\n\r\n").body, envelope("unknown endpoint: get /health"));
    // Requests whose bytes break the head or the chunked framing are answered 400.
    const std::string chunked_upload = "POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Content-Type: multipart/form-data; boundary=x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::pair<std::string, std::string> malformed[] = {
        {"GET /\xff HTTP/1.1\r\n\r\n", "read request line failed: invalid UTF-8"},
        {chunked_upload + "zz\r\n", "read body failed: bad chunk size"},
        {chunked_upload + "3\r\nabcX\r\n", "read body failed: bad chunk end"},
        {chunked_upload + std::string(5000, '1'), "read body failed: chunk line too long"},
    };
    for (const auto& [bytes, message] : malformed) {
        SCOPED_TRACE(message);
        const Answer answer = raw_request(server.port(), bytes);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, envelope(message));
    }

    const Answer listed = curl({server.url("/v1/models")});
    ASSERT_EQ(listed.status, 200);
    const auto document = voxloom::json::parse(listed.body);
    ASSERT_TRUE(document) << listed.body;
    EXPECT_EQ(document->at("object"), "list");
    ASSERT_EQ(document->at("data").size(), 2u);
    EXPECT_EQ(document->at("data")[0],
              (Json{{"description", "English speech model (pocketsphinx en-us; main transcription model)"},
                    {"id", "x_asr_zh_en"},
                    {"installed", true}}));
    EXPECT_EQ(document->at("data")[1].at("id"), "x_asr_zh_en_160ms");
    EXPECT_NE(server.err().find("voxl serve: bad request: read request line failed: invalid UTF-8"), std::string::npos)
        << server.err();
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, every_format_comes_back_and_no_upload_stays) {
    const Server server({});
    const Answer text = transcribe(server, clip(), "text");
    ASSERT_EQ(text.status, 200) << text.body;
    EXPECT_LE(vt::word_error_rate(kSpoken, text.body), 0.2) << text.body;

    struct Case {
        std::string format;
        std::vector<std::string> extra;
        std::string starts_with;
    };
    const Case cases[] = {
        {"srt", {}, "1\n00:00:0"},
        {"vtt", {}, "WEBVTT\n\n00:00:0"},
        // A chunked upload, and a language of the request's own.
        {"text", {"-H", "Transfer-Encoding: chunked", "-F", "language=en"}, text.body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Answer answer = transcribe(server, clip(), c.format, c.extra);
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body.rfind(c.starts_with, 0), 0u) << answer.body;
        EXPECT_EQ(uploads(), std::vector<std::string>{});
    }
    for (const char* format : {"json", "verbose_json", "TEXT"}) {
        SCOPED_TRACE(format);
        const Answer answer = transcribe(server, clip(), format);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const auto document = voxloom::json::parse(answer.body);
        ASSERT_TRUE(document) << answer.body;
        EXPECT_EQ(document->at("text"), text.body);
        // The server's language is zh, but the engine hears English and says so.
        EXPECT_EQ(document->at("language"), "en");
        EXPECT_EQ(document->at("task"), "transcribe");
        EXPECT_TRUE(document->at("duration").is_null());
        ASSERT_FALSE(document->at("segments").empty());
        EXPECT_TRUE(document->at("segments")[0].at("start").is_number());
    }
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, an_upload_that_names_files_of_the_user_is_not_read) {
    // Speech the user keeps beside the server, and uploads that only name it.
    const fs::path secret = work_ / "secret.mp3";
    const ProgramRun made = vt::run_program("ffmpeg", {"-loglevel", "error", "-i", clip().string(), secret.string()});
    ASSERT_EQ(made.code, 0) << made.err;
    const fs::path playlist = work_ / "playlist.mp3";
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:30\n#EXTINF:20.0,\n" << secret.string()
                            << "\n#EXT-X-ENDLIST\n";
    const fs::path joined = work_ / "joined.wav";
    std::ofstream(joined) << "ffconcat version 1.0\nfile '" << secret.string() << "'\n";
    const Server server({});
    for (const fs::path& upload : {playlist, joined}) {
        SCOPED_TRACE(upload.filename().string());
        const Answer answer = transcribe(server, upload, "text");
        EXPECT_EQ(answer.status, 500) << answer.body;
        EXPECT_NE(answer.body.find("not a known audio or video format"), std::string::npos) << answer.body;
        EXPECT_EQ(answer.body.find("weather"), std::string::npos) << answer.body;
    }
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_large_upload_is_answered_with_100_continue) {
    // Over 1 MiB, so curl asks before it sends the body.
    const fs::path big = work_ / "big.wav";
    ASSERT_EQ(std::system(("sox '" + clip().string() + "' -r 48000 -c 2 '" + big.string() + "' pad 0 2").c_str()), 0);
    ASSERT_GT(fs::file_size(big), 1024u * 1024u);
    const Server server({});
    const ProgramRun verbose = vt::run_program("curl", {"-sS", "-v", server.url("/v1/audio/transcriptions"), "-F", "file=@" + big.string(),
                                     "-F", "response_format=text"});
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("> Expect: 100-continue"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("< HTTP/1.1 100 Continue"), std::string::npos) << verbose.err;
    EXPECT_LE(vt::word_error_rate(kSpoken, verbose.out), 0.2) << verbose.out;
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, bodies_that_are_too_large_or_never_come_do_not_hold_the_server) {
    // A head that never ends is waited for longer than curl waits for an answer below: a
    // server that read one request after another could not answer those in time. So is a
    // body that never comes, until its client gives up.
    home_.env().set("VOXL_TEST_TIMINGS", "request_head_timeout_ms=600000,request_body_stall_ms=600000");
    const Server server({});
    const std::string head = "POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: ";
    // Declared beyond the limit: refused at once, before any of it is read (none is sent).
    const Answer refused = raw_request(server.port(), head + "600000000\r\n\r\n");
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(refused.body, envelope("body too large: 600000000 bytes"));

    // Declared within the limit but never sent, and a head that never ends: both wait on
    // their own connections while other requests are answered. Bodies that do not come
    // hold none of the memory the server gives to bodies, whatever length they declare:
    // two of nearly the largest size and a third are all invited with 100 Continue.
    const std::string declared = head + "500000000\r\nExpect: 100-continue\r\n\r\n";
    const auto invited = [&](const voxloom::UniqueFd& fd) {
        if (::send(fd.get(), declared.data(), declared.size(), MSG_NOSIGNAL) <= 0) return std::string("send failed");
        std::string got;
        char block[256];
        pollfd entry{fd.get(), POLLIN, 0};
        while (got.find("\r\n\r\n") == std::string::npos && ::poll(&entry, 1, 10'000) > 0) {
            const ssize_t n = ::recv(fd.get(), block, sizeof block, 0);
            if (n <= 0) break;
            got.append(block, static_cast<std::size_t>(n));
        }
        return got;
    };
    const voxloom::UniqueFd waiting_body = connect_to(server.port());
    ASSERT_EQ(invited(waiting_body), "HTTP/1.1 100 Continue\r\n\r\n");
    const voxloom::UniqueFd waiting_body_too = connect_to(server.port());
    ASSERT_EQ(invited(waiting_body_too), "HTTP/1.1 100 Continue\r\n\r\n");
    const voxloom::UniqueFd waiting_third = connect_to(server.port());
    ASSERT_EQ(invited(waiting_third), "HTTP/1.1 100 Continue\r\n\r\n");
    const voxloom::UniqueFd waiting_head = connect_to(server.port());
    ASSERT_GT(::send(waiting_head.get(), "GET /health HTTP/1.1\r\nHost: 127", 31, MSG_NOSIGNAL), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(curl({server.url("/health")}).status, 200);
    // The clients that gave up send nothing more; the server drops them without an answer.
    for (const voxloom::UniqueFd* fd : {&waiting_body, &waiting_body_too, &waiting_third}) {
        ::shutdown(fd->get(), SHUT_WR);
        EXPECT_EQ(read_until_closed(fd->get(), 10s), "");
    }
    const Answer transcribed = transcribe(server, clip(), "text");
    EXPECT_EQ(transcribed.status, 200) << transcribed.body;
    EXPECT_TRUE(vt::eventually([&] { return server.err().find("read body failed") != std::string::npos; }, 10s))
        << server.err();
}

// Sends `bytes` and reads the answer's head (up to its blank line), or what came before
// the server closed or 20 s passed.
std::string send_and_read_head(const voxloom::UniqueFd& fd, const std::string& bytes) {
    if (::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) <= 0) return "send failed";
    std::string got;
    char block[256];
    pollfd entry{fd.get(), POLLIN, 0};
    while (got.find("\r\n\r\n") == std::string::npos && ::poll(&entry, 1, 20'000) > 0) {
        const ssize_t n = ::recv(fd.get(), block, sizeof block, 0);
        if (n <= 0) break;
        got.append(block, static_cast<std::size_t>(n));
    }
    return got;
}

const std::string kUploadHead = "POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: multipart/form-data; boundary=x\r\n";

// An upload of `file`, to be answered as text, as one whole request.
std::string whole_upload(const fs::path& file) {
    const std::string form = "--x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                             file.filename().string() + "\"\r\nContent-Type: audio/wav\r\n\r\n" + vt::read_file(file) +
                             "\r\n--x\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\ntext\r\n--x--\r\n";
    return kUploadHead + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

// The same request from an HTTP/1.0 client.
std::string as_http_1_0(std::string request) {
    request.replace(request.find("HTTP/1.1"), 8, "HTTP/1.0");
    return request;
}

std::string VoxlServe::patient_short_upload(const char* spoken) {
    home_.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=300000,installed_answer_kept_ms=3600000");
    const fs::path short_clip = work_ / "short.wav";
    vt::make_speech(spoken, short_clip);
    return whole_upload(short_clip);
}

TEST_F(VoxlServe, idle_heads_and_slow_bodies_do_not_stop_the_server) {
    // Heads may take as long as they like here; a body that stops is given up soon.
    home_.env().set("VOXL_TEST_TIMINGS", "request_head_timeout_ms=600000,request_body_stall_ms=1500");
    const Server server({});
    // More unfinished heads than the server answers at once: the newest requests are still
    // answered.
    std::vector<voxloom::UniqueFd> idle_heads;
    for (int i = 0; i < 300; ++i) {
        idle_heads.push_back(connect_to(server.port()));
        ASSERT_EQ(::send(idle_heads.back().get(), "GET /he", 7, MSG_NOSIGNAL), 7);
    }
    EXPECT_EQ(curl({server.url("/health")}).status, 200);

    // Bodies that send a little and then stop: each is told so once it has sent nothing
    // for the stall limit (bodies that keep coming, however slowly, are the test below's).
    std::vector<voxloom::UniqueFd> slow_bodies;
    for (int i = 0; i < 40; ++i) {
        slow_bodies.push_back(connect_to(server.port()));
        const std::string head = kUploadHead + "Content-Length: 100000\r\n\r\n--x\r\n";
        ASSERT_GT(::send(slow_bodies.back().get(), head.data(), head.size(), MSG_NOSIGNAL), 0);
    }
    std::vector<std::string> answers(slow_bodies.size());
    std::vector<bool> closed(slow_bodies.size(), false);
    EXPECT_TRUE(vt::eventually(
        [&] {
            for (std::size_t i = 0; i < slow_bodies.size(); ++i) {
                if (closed[i]) continue;
                pollfd entry{slow_bodies[i].get(), POLLIN, 0};
                char block[512];
                if (::poll(&entry, 1, 0) > 0) {
                    const ssize_t n = ::recv(slow_bodies[i].get(), block, sizeof block, MSG_DONTWAIT);
                    if (n > 0) answers[i].append(block, static_cast<std::size_t>(n));
                    closed[i] = n <= 0;
                }
            }
            std::this_thread::sleep_for(200ms);
            return std::find(closed.begin(), closed.end(), false) == closed.end();
        },
        90s));
    for (const std::string& answer : answers) {
        EXPECT_EQ(split_answer(answer).status, 408) << answer;
        EXPECT_EQ(split_answer(answer).body, envelope("read body failed: timed out"));
    }
    EXPECT_NE(server.err().find("voxl serve: bad request: read body failed: timed out"), std::string::npos) << server.err();
    EXPECT_EQ(curl({server.url("/health")}).status, 200);
}

// What the clients of the load tests below share: threads that run until stop() (a derived
// class stops them in its own destructor, before its members go), and the first failed
// connect, kept for the test to report.
class Clients {
public:
    Clients() = default;
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;
    void stop() {
        stopping_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    // The first failed connect ("" when none failed).
    std::string failure() const {
        std::lock_guard lock(failure_mutex_);
        return failure_;
    }

protected:
    ~Clients() = default;
    void start(std::function<void()> run) { threads_.emplace_back(std::move(run)); }
    bool stopping() const { return stopping_; }
    std::size_t thread_count() const { return threads_.size(); }
    // A connection to `port`, or none once connecting has failed (the failure is kept).
    voxloom::UniqueFd connect(std::uint16_t port) {
        Connected connected = try_connect(port);
        if (!connected.fd) {
            std::lock_guard lock(failure_mutex_);
            if (failure_.empty()) failure_ = connected.error;
        }
        return std::move(connected.fd);
    }

private:
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
    mutable std::mutex failure_mutex_;
    std::string failure_;
};

// Clients that each send a short request, read the whole answer and keep their connection
// open afterwards, as many at once as `open_at_once`, on a few threads, until stop(): the
// server lingers on each of them a moment after answering. Each thread opens one new
// connection every `pace` at most: enough for the server to have a full table of lingering
// connections, few enough to stay well inside the machine's ephemeral ports. A thread whose
// connect fails stops, and the failure is kept for the test to report.
class Keepers : public Clients {
public:
    Keepers(std::uint16_t port, std::string request, std::size_t open_at_once = 400, std::size_t threads = 16,
            std::chrono::milliseconds pace = std::chrono::milliseconds(100))
        : port_(port), request_(std::move(request)), pace_(pace) {
        for (std::size_t i = 0; i < threads; ++i) start([this, share = open_at_once / threads] { run(share); });
    }
    ~Keepers() { stop(); }
    std::size_t answered() const { return answered_; }
    std::size_t unanswered() const { return unanswered_; }
    // Whether any of them still arrive.
    bool arriving() const { return finished_ < thread_count(); }

private:
    // Bounds on the connections of one thread and on its time, whatever happens.
    static constexpr std::size_t kMaxEach = 3'000;
    static constexpr auto kMaxTime = std::chrono::minutes(5);
    void run(std::size_t share) {
        std::deque<voxloom::UniqueFd> open;
        const auto end = std::chrono::steady_clock::now() + kMaxTime;
        auto next = std::chrono::steady_clock::now();
        for (std::size_t made = 0; !stopping() && made < kMaxEach && std::chrono::steady_clock::now() < end; ++made) {
            std::this_thread::sleep_until(next);
            next = std::chrono::steady_clock::now() + pace_;
            voxloom::UniqueFd fd = connect(port_);
            if (!fd) break;
            if (::send(fd.get(), request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size())) {
                ++unanswered_;
                continue;
            }
            // The answer ends where the server stops writing; the connection stays open.
            const std::string answer = read_until_closed(fd.get(), 60s);
            ++(answer.rfind("HTTP/1.1 ", 0) == 0 ? answered_ : unanswered_);
            open.push_back(std::move(fd));
            if (open.size() > share) open.pop_front();
        }
        ++finished_;
    }
    std::uint16_t port_;
    std::string request_;
    std::chrono::milliseconds pace_;
    std::atomic<std::size_t> answered_{0};
    std::atomic<std::size_t> unanswered_{0};
    std::atomic<std::size_t> finished_{0};
};

void VoxlServe::held_uploads_and_answered_clients_leave_room(const std::string& key) {
    // Held requests stay until the server lets them go, however long the test takes.
    home_.env().set("VOXL_TEST_TIMINGS",
                    "request_head_timeout_ms=600000,request_body_stall_ms=600000");
    if (!key.empty()) home_.env().set("VOXL_API_KEY", key);
    const std::size_t connects_before = g_connects;
    const Server server({});
    const std::string auth_line = key.empty() ? "" : "Authorization: Bearer " + key + "\r\n";
    const std::vector<std::string> auth = key.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{"-H", "Authorization: Bearer " + key};
    // Uploads whose heads have been read (each is invited to send its body) and whose
    // bodies never come, nearly as many as the server answers at once; then heads that
    // never end, more than the places left.
    std::vector<voxloom::UniqueFd> held;
    for (int i = 0; i < 255; ++i) {
        held.push_back(connect_to(server.port()));
        ASSERT_EQ(send_and_read_head(held.back(), kUploadHead + auth_line +
                                                      "Content-Length: 1000\r\nExpect: 100-continue\r\n\r\n"),
                  "HTTP/1.1 100 Continue\r\n\r\n");
    }
    for (int i = 0; i < 10; ++i) {
        held.push_back(connect_to(server.port()));
        ASSERT_EQ(::send(held.back().get(), "POST /v1/au", 11, MSG_NOSIGNAL), 11);
    }
    // Meanwhile clients that keep their connections open once answered, a short request
    // each ("/health" when a key is set, which needs none), arrive all the time.
    Keepers keepers(server.port(), std::string("GET ") + (key.empty() ? "/x" : "/health") +
                                       " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(vt::eventually([&] { return keepers.answered() >= 400; }, 120s)) << keepers.answered();
    // Every new request is answered: the held ones that send nothing and the answered
    // ones that linger make room; nobody takes the place of a request not read yet.
    int probes_answered = 0;
    for (int i = 0; i < 20; ++i) probes_answered += curl({server.url("/health")}).status == 200 ? 1 : 0;
    EXPECT_EQ(probes_answered, 20);
    std::vector<std::string> models_args = auth;
    models_args.push_back(server.url("/v1/models"));
    EXPECT_EQ(curl(models_args).status, 200);
    // An upload that comes exactly as fast as the server asks bodies to come.
    std::vector<std::string> paced = auth;
    paced.insert(paced.end(), {"--limit-rate", "64K"});
    const Answer transcribed = transcribe(server, clip(), "text", paced);
    EXPECT_TRUE(keepers.arriving()) << "the clients stopped before the upload ended";
    keepers.stop();
    EXPECT_EQ(keepers.failure(), "");
    EXPECT_EQ(transcribed.status, 200) << transcribed.body;
    EXPECT_LE(vt::word_error_rate(kSpoken, transcribed.body), 0.2) << transcribed.body;
    EXPECT_EQ(keepers.unanswered(), 0u) << "of " << keepers.answered() + keepers.unanswered();
    // The held requests that gave up their places were closed without an answer.
    const auto closed = [&] {
        std::size_t count = 0;
        for (const voxloom::UniqueFd& fd : held) {
            char block[64];
            if (::recv(fd.get(), block, sizeof block, MSG_DONTWAIT | MSG_PEEK) == 0) ++count;
        }
        return count;
    };
    EXPECT_TRUE(vt::eventually([&] { return closed() >= 265 - 256; }, 30s)) << closed();
    std::cout << "[ figures  ] " << (key.empty() ? "no key" : "a key") << ": probes answered " << probes_answered
              << " of 20; clients answered " << keepers.answered() << " of "
              << keepers.answered() + keepers.unanswered() << "; held requests dropped " << closed() << " of "
              << held.size() << "; connects made " << g_connects - connects_before << "\n";
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, held_uploads_and_answered_clients_leave_room_for_health_and_a_real_upload) {
    held_uploads_and_answered_clients_leave_room("");
}

TEST_F(VoxlServe, held_uploads_and_answered_clients_leave_room_for_health_and_a_real_upload_with_a_key) {
    held_uploads_and_answered_clients_leave_room("k-held");
}

// Uploads that each send a head declaring a body (and are invited to send it) and then
// nothing, `count` at once on threads of their own until stop(); once the server drops one
// it comes again.
class EmptyBodies : public Clients {
public:
    EmptyBodies(std::uint16_t port, std::string head, std::size_t count) : port_(port), head_(std::move(head)) {
        for (std::size_t i = 0; i < count; ++i) start([this] { run(); });
    }
    ~EmptyBodies() { stop(); }
    std::size_t invited() const { return invited_; }
    std::size_t dropped() const { return dropped_; }

private:
    void run() {
        while (!stopping()) {
            const voxloom::UniqueFd fd = connect(port_);
            if (!fd) return;
            if (send_and_read_head(fd, head_) == "HTTP/1.1 100 Continue\r\n\r\n") ++invited_;
            // Nothing more is sent; the server's end of the stream ends the wait.
            while (!stopping()) {
                pollfd entry{fd.get(), POLLIN, 0};
                char block[256];
                if (::poll(&entry, 1, 100) > 0 && ::recv(fd.get(), block, sizeof block, 0) <= 0) {
                    ++dropped_;
                    break;
                }
            }
        }
    }
    std::uint16_t port_;
    std::string head_;
    std::atomic<std::size_t> invited_{0};
    std::atomic<std::size_t> dropped_{0};
};

TEST_F(VoxlServe, declared_lengths_that_never_come_leave_room_for_real_uploads) {
    const Server server({});
    const std::size_t connects_before = g_connects;
    // Two uploads that each declare the largest body there may be and send none of it.
    EmptyBodies holders(server.port(), kUploadHead + "Content-Length: 536870912\r\nExpect: 100-continue\r\n\r\n", 2);
    ASSERT_TRUE(vt::eventually([&] { return holders.invited() >= 2 || !holders.failure().empty(); }, 60s));
    const fs::path samples = fs::path(VOXLOOM_SOURCE_DIR) / "samples";
    const std::string said = vt::read_file(samples / "sample.txt");
    int transcribed = 0;
    for (int i = 0; i < 3; ++i) {
        const Answer answer = transcribe(server, samples / "sample.wav", "text");
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_LE(vt::word_error_rate(said, answer.body), 0.2) << answer.body;
        transcribed += answer.status == 200 ? 1 : 0;
    }
    holders.stop();
    EXPECT_EQ(holders.failure(), "");
    std::cout << "[ figures  ] uploads transcribed " << transcribed << " of 3 beside 2 declared bodies of 512 MiB ("
              << holders.invited() << " invited, " << holders.dropped() << " dropped); connects made "
              << g_connects - connects_before << "\n";
}

// Chunked uploads that send framing and next to no data, as fast as a body must come
// (`rate` bytes a second each), `count` at once from one thread until stop(): those of
// even number end their body at once and then send trailer lines, the others send chunks
// of one byte with long extensions. Once answered and closed, one comes again a second
// later. What the server answered them is kept.
class FramingSenders : public Clients {
public:
    // `enough`: bytes on one connection that show it is being read on and on.
    FramingSenders(std::uint16_t port, std::size_t count, std::uint64_t rate, std::uint64_t enough)
        : port_(port), count_(count), rate_(rate), enough_(enough), done_(count, 0) {
        start([this] { run(); });
    }
    ~FramingSenders() { stop(); }
    // Every sender has been answered (or dropped) twice, so that it has come again, or has
    // sent `enough` on one connection.
    bool each_came_again_or_went_on() const {
        std::lock_guard lock(mutex_);
        return std::all_of(done_.begin(), done_.end(), [](char done) { return done != 0; });
    }
    // The answers of closed connections ("" for none).
    std::vector<std::string> answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    struct Sender {
        voxloom::UniqueFd fd;
        std::string pending;
        std::uint64_t sent = 0;
        std::chrono::steady_clock::time_point since;
        std::string answer;
        int closed = 0;
    };
    bool open(Sender& sender, std::size_t index) {
        sender.fd = connect(port_);
        if (!sender.fd) return false;
        sender.pending = kUploadHead + "Transfer-Encoding: chunked\r\n\r\n" + (index % 2 == 0 ? "1\r\na\r\n0\r\n" : "");
        sender.sent = 0;
        sender.since = std::chrono::steady_clock::now();
        sender.answer.clear();
        return true;
    }
    void close(Sender& sender, std::size_t index) {
        sender.fd.reset();
        std::lock_guard lock(mutex_);
        answers_.push_back(sender.answer);
        if (++sender.closed >= 2) done_[index] = 1;
        sender.since = std::chrono::steady_clock::now();
    }
    void run() {
        const std::string trailer_line = "X-Pad: " + std::string(4000, 'p') + "\r\n";
        const std::string extended_chunk = "1;" + std::string(4000, 'e') + "\r\na\r\n";
        std::vector<Sender> senders(count_);
        for (std::size_t i = 0; i < count_; ++i)
            if (!open(senders[i], i)) return;
        while (!stopping()) {
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < count_; ++i) {
                Sender& sender = senders[i];
                if (!sender.fd) {
                    if (now - sender.since >= 1s && !open(sender, i)) return;
                    continue;
                }
                char block[4096];
                const ssize_t got = ::recv(sender.fd.get(), block, sizeof block, MSG_DONTWAIT);
                if (got > 0) sender.answer.append(block, static_cast<std::size_t>(got));
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    close(sender, i);
                    continue;
                }
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - sender.since).count();
                while (sender.sent < static_cast<std::uint64_t>(elapsed) * rate_ / 1000 + 1) {
                    if (sender.pending.empty()) sender.pending = i % 2 == 0 ? trailer_line : extended_chunk;
                    const ssize_t put =
                        ::send(sender.fd.get(), sender.pending.data(), sender.pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                    if (put <= 0) break;
                    sender.pending.erase(0, static_cast<std::size_t>(put));
                    sender.sent += static_cast<std::uint64_t>(put);
                }
                if (sender.sent >= enough_) {
                    std::lock_guard lock(mutex_);
                    done_[i] = 1;
                }
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    std::uint16_t port_;
    std::size_t count_;
    std::uint64_t rate_;
    std::uint64_t enough_;
    mutable std::mutex mutex_;
    std::vector<char> done_;
    std::vector<std::string> answers_;
};

// The status of a GET of `path`, or 0 when none came within a bound of its own.
int probe(const Server& server, const std::string& path) {
    const ProgramRun done = vt::run_program("curl", {"-sS", "--max-time", "30", "-o", "/dev/null", "-w", "%{http_code}",
                                                     server.url(path)});
    return std::atoi(done.out.c_str());
}

TEST_F(VoxlServe, trailers_and_extensions_without_data_do_not_take_every_place) {
    const Server server({});
    const std::size_t connects_before = g_connects;
    // As many as the server answers at once, each faster than a body must come.
    FramingSenders senders(server.port(), 256, 96 * 1024, 192 * 1024);
    ASSERT_TRUE(vt::eventually([&] { return senders.each_came_again_or_went_on() || !senders.failure().empty(); }, 120s));
    int probes_answered = 0;
    for (int i = 0; i < 5; ++i) probes_answered += probe(server, "/health") == 200 ? 1 : 0;
    EXPECT_EQ(probe(server, "/v1/models"), 200);
    senders.stop();
    EXPECT_EQ(probes_answered, 5);
    EXPECT_EQ(senders.failure(), "");
    // They were told why, clearly.
    std::map<std::string, std::size_t> told;
    for (const std::string& raw : senders.answers()) {
        const Answer answer = split_answer(raw);
        ++told[answer.status == 0 ? "no answer" : std::to_string(answer.status) + " " + answer.body];
    }
    EXPECT_GT((told[("400 " + envelope("read body failed: trailer too long"))]), 0u);
    EXPECT_GT((told[("400 " + envelope("read body failed: chunk extensions too long"))]), 0u);
    std::cout << "[ figures  ] probes answered " << probes_answered << " of 5 beside 256 senders of framing; connects made "
              << g_connects - connects_before << "; answers:";
    for (const auto& [what, count] : told) std::cout << "\n    " << count << " x " << what;
    std::cout << "\n";
}

// Uploads sent whole by one thread, `count` at once, whose clients keep their connections
// open until the server closes them (or until hang_up()); what each was answered is kept.
class HeldUploads : public Clients {
public:
    HeldUploads(std::uint16_t port, std::string request, std::size_t count)
        : port_(port), request_(std::move(request)), count_(count) {
        start([this] { run(); });
    }
    ~HeldUploads() { stop(); }
    std::size_t answered() const { return answered_; }
    // Uploads whose request has been sent whole.
    std::size_t sent_whole() const { return sent_whole_; }
    // The clients of `count` uploads not answered yet hang up.
    void hang_up(std::size_t count) { hang_ups_wanted_ += count; }
    std::size_t hung_up() const { return hung_up_; }
    std::vector<std::string> answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    struct Upload {
        voxloom::UniqueFd fd;
        std::size_t sent = 0;
        std::string answer;
    };
    void send_more(Upload& upload) {
        if (upload.sent == request_.size()) return;
        const ssize_t put = ::send(upload.fd.get(), request_.data() + upload.sent, request_.size() - upload.sent,
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put > 0) upload.sent += static_cast<std::size_t>(put);
        if (upload.sent == request_.size()) ++sent_whole_;
    }
    void run() {
        std::vector<Upload> uploads;
        // Each sends its request as soon as it is connected, with room for all of it in its
        // socket: from then on it is the server's to read, however slowly this one thread
        // comes back to the others.
        const int whole = static_cast<int>(std::max<std::size_t>(request_.size() * 2, 64 * 1024));
        for (std::size_t i = 0; i < count_; ++i) {
            voxloom::UniqueFd fd = connect(port_);
            if (!fd) return;
            (void)::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &whole, sizeof whole);
            uploads.push_back(Upload{std::move(fd), 0, {}});
            send_more(uploads.back());
        }
        while (!stopping() && answered_ + hung_up_ < count_) {
            for (Upload& upload : uploads) {
                if (!upload.fd) continue;
                if (hung_up_ < hang_ups_wanted_ && upload.sent == request_.size() && upload.answer.empty()) {
                    upload.fd.reset();
                    ++hung_up_;
                    continue;
                }
                send_more(upload);
                char block[4096];
                const ssize_t got = ::recv(upload.fd.get(), block, sizeof block, MSG_DONTWAIT);
                if (got > 0) upload.answer.append(block, static_cast<std::size_t>(got));
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    upload.fd.reset();
                    std::lock_guard lock(mutex_);
                    answers_.push_back(upload.answer);
                    ++answered_;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    std::uint16_t port_;
    std::string request_;
    std::size_t count_;
    std::atomic<std::size_t> answered_{0};
    std::atomic<std::size_t> sent_whole_{0};
    std::atomic<std::size_t> hang_ups_wanted_{0};
    std::atomic<std::size_t> hung_up_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> answers_;
};

TEST_F(VoxlServe, uploads_waiting_for_the_engine_leave_health_answering_and_the_rest_come_back_later) {
    // A model check may take as long as it needs on a busy machine: here it is the engine's
    // queue that sends clients away, never a check that ran out of time. Its answer stands
    // for the whole test, so that no upload waits for a check.
    const std::string request = patient_short_upload();
    const Server server({});
    const auto health = voxloom::json::parse(curl({server.url("/health")}).body);
    ASSERT_TRUE(health && health->at("model_installed") == true);
    const std::size_t connects_before = g_connects;
    // The engine is held still: the first transcription lasts until the test lets it go on.
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    HeldEngine held_engine(*engine);
    ASSERT_TRUE(held_engine.held());
    // Its client waits as long as the test holds the engine.
    auto first = std::async(std::launch::async, [&] { return transcribe(server, clip(), "text", {"--max-time", "1200"}); });
    // Its task has reached the engine (its upload is saved before it queues): from here on
    // every other upload waits behind it.
    ASSERT_TRUE(vt::eventually([&] { return held_engine.holds_a_request(); }, 120s));

    // More complete uploads than the server answers at once, their clients waiting.
    HeldUploads held(server.port(), request, 300);
    ASSERT_TRUE(vt::eventually([&] { return held.sent_whole() >= 256 || !held.failure().empty(); }, 120s))
        << held.sent_whole();
    int probes_answered = 0;
    for (int i = 0; i < 5; ++i) probes_answered += probe(server, "/health") == 200 ? 1 : 0;
    EXPECT_EQ(probe(server, "/v1/models"), 200);
    EXPECT_EQ(probes_answered, 5);
    // All but those that may wait their turn are answered at once.
    EXPECT_TRUE(vt::eventually([&] { return held.answered() >= 300 - 16 || !held.failure().empty(); }, 900s))
        << held.answered();
    const std::size_t answered_by_then = held.answered();
    ASSERT_LT(answered_by_then, 300u) << "no upload was waiting any more";

    // Half of those that wait hang up: they leave at once, uploads and all, while the long
    // transcription still runs.
    const std::size_t waiting = 300 - answered_by_then;
    held.hang_up(waiting / 2);
    EXPECT_TRUE(vt::eventually([&] { return uploads().size() <= 1 + waiting - waiting / 2; }, 120s)) << uploads().size();
    EXPECT_EQ(first.wait_for(0s), std::future_status::timeout) << "the first transcription ended while the engine was held";

    // The others are transcribed in their turn, once the engine goes on.
    held_engine.go_on();
    EXPECT_TRUE(vt::eventually([&] { return held.answered() + held.hung_up() >= 300 || !held.failure().empty(); }, 1200s))
        << held.answered();
    const Answer first_answer = first.get();
    EXPECT_EQ(first_answer.status, 200) << first_answer.body;
    EXPECT_LE(vt::word_error_rate(kSpoken, first_answer.body), 0.2) << first_answer.body;
    held.stop();
    EXPECT_EQ(held.failure(), "");
    const std::string busy_body = envelope("too many transcriptions waiting; try again later");
    std::size_t transcribed = 0;
    std::size_t refused = 0;
    for (const std::string& raw : held.answers()) {
        const Answer answer = split_answer(raw);
        if (answer.status == 200) {
            EXPECT_LE(vt::word_error_rate(kShort, answer.body), 0.2) << answer.body;
            ++transcribed;
            continue;
        }
        EXPECT_EQ(answer.status, 503) << raw;
        EXPECT_NE(answer.head.find("\r\nRetry-After: 10\r\n"), std::string::npos) << answer.head;
        EXPECT_EQ(answer.body, busy_body);
        ++refused;
    }
    EXPECT_GT(transcribed, 0u);
    EXPECT_EQ(transcribed + refused + held.hung_up(), 300u);
    std::cout << "[ figures  ] 300 held uploads: " << transcribed << " transcribed, " << refused
              << " told to come back (503), " << held.hung_up() << " hung up while waiting; /health answered "
              << probes_answered << " of 5 while they waited; connects made " << g_connects - connects_before << "\n";
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

// What each upload was told, by kind: "200", "503 with Retry-After", "no answer" (closed
// without one) or the start of anything else.
std::map<std::string, std::size_t> answers_by_kind(const std::vector<std::string>& answers) {
    std::map<std::string, std::size_t> told;
    for (const std::string& raw : answers) {
        const Answer answer = split_answer(raw);
        if (answer.status == 200)
            ++told["200"];
        else if (answer.status == 503 && answer.head.find("\r\nRetry-After: 10\r\n") != std::string::npos)
            ++told["503 with Retry-After"];
        else
            ++told[raw.empty() ? "no answer" : raw.substr(0, 300)];
    }
    return told;
}

// Sends `request` whole on each of `clients`, with room for all of it in the socket: it
// arrives whether or not the server reads (it may be standing still).
void send_whole_to_each(std::vector<voxloom::UniqueFd>& clients, const std::string& request) {
    const int whole = static_cast<int>(request.size() * 2);
    for (auto& client : clients) {
        (void)::setsockopt(client.get(), SOL_SOCKET, SO_SNDBUF, &whole, sizeof whole);
        ASSERT_EQ(::send(client.get(), request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT),
                  static_cast<ssize_t>(request.size()))
            << "the socket's buffers do not hold a whole upload";
    }
}

void print_answers(const std::map<std::string, std::size_t>& told) {
    for (const auto& [what, count] : told) std::cout << "\n    " << count << " x " << what;
    std::cout << "\n";
}

TEST_F(VoxlServe, uploads_sent_whole_to_a_server_slower_than_its_clients_are_each_answered_while_a_transcription_runs) {
    // The server and its engine share two processors with four busy loops: they are slower
    // than their clients, who send each upload whole at once and wait. A request whose
    // bytes have arrived never gives its place up: each is answered.
    const std::string request = patient_short_upload(kBrief);
    const OwnCpus own_cpus(2);
    const std::string& cpus = own_cpus.list();
    const Server server({}, built_voxl(), cpus);
    const auto health = voxloom::json::parse(curl({server.url("/health")}).body);
    ASSERT_TRUE(health && health->at("model_installed") == true);
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    std::optional<BusyCores> busy(std::in_place, cpus, 4);
    // A transcription runs (its engine held still) while the clients come.
    std::optional<HeldEngine> held_engine(std::in_place, *engine);
    ASSERT_TRUE(held_engine->held());
    auto first = std::async(std::launch::async, [&] { return transcribe(server, clip(), "text", {"--max-time", "1200"}); });
    ASSERT_TRUE(vt::eventually([&] { return held_engine->holds_a_request(); }, 300s));
    const std::size_t connects_before = g_connects;
    HeldUploads clients(server.port(), request, 300);
    // All but those that may wait their turn are answered while it runs.
    EXPECT_TRUE(vt::eventually([&] { return clients.answered() >= 300 - 16 || !clients.failure().empty(); }, 600s))
        << clients.answered();
    const auto told_while_busy = answers_by_kind(clients.answers());
    // Then the machine has time again and the engine goes on: those waiting are transcribed.
    busy.reset();
    held_engine.reset();
    EXPECT_TRUE(vt::eventually([&] { return clients.answered() >= 300 || !clients.failure().empty(); }, 600s))
        << clients.answered();
    clients.stop();
    EXPECT_EQ(clients.failure(), "");
    const Answer first_answer = first.get();
    EXPECT_EQ(first_answer.status, 200) << first_answer.body;
    auto told = answers_by_kind(clients.answers());
    EXPECT_EQ(told["200"] + told["503 with Retry-After"], 300u) << "an upload was told something else, or nothing";
    std::cout << "[ figures  ] 300 uploads sent whole to a server on processors " << cpus
              << " beside four busy loops, while a transcription ran; connects made " << g_connects - connects_before
              << "; answers while it ran:";
    print_answers(told_while_busy);
    std::cout << "  answers in all:";
    print_answers(told);
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

// The threads of process `pid`.
std::size_t thread_count(pid_t pid) {
    std::error_code ec;
    std::size_t count = 0;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

// How many of `clients` (connected to `port` on loopback) process `pid` has accepted: the
// server's end of each is found in the system's table of TCP sockets by the client's port,
// and counts once the process holds that socket. Unlike a count of its threads, this is
// not moved by other connections starting or ending meanwhile.
std::size_t accepted_count(pid_t pid, int port, const std::vector<voxloom::UniqueFd>& clients) {
    std::set<int> client_ports;
    for (const auto& client : clients) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(client.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        client_ports.insert(address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                                         : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port));
    }
    std::set<std::string> server_ends;  // "socket:[inode]" of the server's end of each
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeouts, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeouts >> inode;
            const auto port_of = [](const std::string& address) {
                const auto colon = address.rfind(':');
                return colon == std::string::npos ? -1 : static_cast<int>(std::stoul(address.substr(colon + 1), nullptr, 16));
            };
            if (port_of(local) == port && client_ports.count(port_of(remote)) != 0)
                server_ends.insert("socket:[" + inode + "]");
        }
    }
    std::size_t held = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code link_ec;
        if (server_ends.count(fs::read_symlink(it->path(), link_ec).string()) != 0) ++held;
    }
    return held;
}

// An upload of a short clip, to be answered as text, padded with a form field the server
// does not use to `size` bytes: a body larger than a socket takes at once, transcribed in
// a moment.
std::string padded_upload(const fs::path& clip, std::size_t size) {
    const std::string request = whole_upload(clip);
    const std::string field_head = "--x\r\nContent-Disposition: form-data; name=\"prompt\"\r\n\r\n";
    const std::string form_rest = request.substr(request.find("\r\n\r\n") + 4);
    const std::size_t unpadded = request.size() + field_head.size() + 2;
    const std::string pad(size > unpadded ? size - unpadded : 0, 'p');
    const std::string form = field_head + pad + "\r\n" + form_rest;
    return kUploadHead + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

TEST_F(VoxlServe, uploads_sent_whole_while_the_server_stood_still_are_each_answered) {
    // Every place is taken by a client that has sent nothing yet; then the server stands
    // still (as on a machine that stops it for seconds), and meanwhile those clients and a
    // hundred newcomers send their whole uploads. The time the server stood still is not
    // the clients': when it goes on, the newcomers wait for places, and no upload that came
    // whole is closed to make room. Each upload is larger than a socket takes at once: the
    // rest follows as the server reads, and a busy machine moves it late.
    // The places' heads may wait however long the test takes to fill them; what bytes earn
    // reaches 3 s ahead at most.
    home_.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=300000,installed_answer_kept_ms=3600000,"
                                         "request_head_timeout_ms=600000,request_body_window_ms=3000");
    const fs::path brief_clip = work_ / "brief.wav";
    vt::make_speech(kBrief, brief_clip);
    const std::string request = padded_upload(brief_clip, 200 * 1024);
    const Server server({});
    constexpr std::size_t kPlaces = 256;  // the connections the server answers at once
    const std::size_t threads_before = thread_count(server.pid());
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const auto seconds_since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    std::vector<voxloom::UniqueFd> clients;
    std::vector<double> connected_at;  // seconds after the first connect
    for (std::size_t i = 0; i < kPlaces; ++i) {
        clients.push_back(connect_to(server.port()));
        connected_at.push_back(seconds_since(began));
    }
    // Each place's thread waits on its empty socket.
    ASSERT_TRUE(vt::eventually([&] { return thread_count(server.pid()) >= threads_before + kPlaces; }, 300s))
        << thread_count(server.pid()) - threads_before;
    const double stopped_at = seconds_since(began);
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    constexpr std::size_t kNewcomers = 100;  // fewer than any listener's queue holds
    for (std::size_t i = 0; i < kNewcomers; ++i) {
        clients.push_back(connect_to(server.port()));
        connected_at.push_back(seconds_since(began));
    }
    send_whole_to_each(clients, request);
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(4s);  // more than any upload's credit of patience
    const auto went_on = Clock::now();
    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    std::vector<std::string> answers;
    std::vector<double> read_until;  // seconds after the server went on
    for (auto& client : clients) {
        answers.push_back(read_until_closed(client.get(), 600s));
        read_until.push_back(seconds_since(went_on));
    }
    auto told = answers_by_kind(answers);
    const bool all_answered = told["200"] + told["503 with Retry-After"] == kPlaces + kNewcomers;
    EXPECT_TRUE(all_answered) << "an upload was told something else, or nothing";
    std::cout << "[ figures  ] " << kPlaces + kNewcomers << " uploads sent whole while the server stood still for 4 s:";
    print_answers(told);
    if (!all_answered) {
        // Which clients, when they came and when their reading ended, and what the server said.
        std::cout << "  the server stood still " << stopped_at << " s after the first connect\n";
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const int status = split_answer(answers[i]).status;
            if (status == 200 || status == 503) continue;
            std::cout << "  client " << i << (i < kPlaces ? " (a place)" : " (a newcomer)") << ": connected "
                      << connected_at[i] << " s after the first connect, read until " << read_until[i]
                      << " s after the server went on, told: " << (answers[i].empty() ? "nothing" : answers[i].substr(0, 300))
                      << "\n";
        }
        std::cout << "  the server's log:\n" << server.err() << "\n";
    }
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

// Uploads that each declare a body of `declared` bytes, send all of it at once but the
// last 100 KiB and then nothing; each one the server closes comes again at once, until
// stop(). How many were sent is kept.
class StalledGiants : public Clients {
public:
    StalledGiants(std::uint16_t port, std::size_t declared, std::size_t count)
        : port_(port), request_(kUploadHead + "Content-Length: " + std::to_string(declared) + "\r\n\r\n" +
                                std::string(declared - 100 * 1024, 'g')) {
        for (std::size_t i = 0; i < count; ++i) start([this] { run(); });
    }
    ~StalledGiants() { stop(); }
    std::size_t sent() const { return sent_; }

private:
    void run() {
        while (!stopping()) {
            voxloom::UniqueFd fd = connect(port_);
            if (!fd) return;
            ++sent_;
            // All it sends, unless the server closes it first...
            std::string_view rest = request_;
            while (!stopping() && !rest.empty()) {
                pollfd entry{fd.get(), POLLOUT, 0};
                if (::poll(&entry, 1, 100) <= 0) continue;
                const ssize_t put = ::send(fd.get(), rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
                if (put > 0) rest.remove_prefix(static_cast<std::size_t>(put));
            }
            // ...then nothing, until the server closes it (what it says is dropped).
            while (!stopping()) {
                pollfd entry{fd.get(), POLLIN, 0};
                if (::poll(&entry, 1, 100) <= 0) continue;
                char block[4096];
                if (::recv(fd.get(), block, sizeof block, 0) <= 0) break;
            }
        }
    }
    std::uint16_t port_;
    std::string request_;
    std::atomic<std::size_t> sent_{0};
};

// The upload memory scaled down to 4 MiB (and with it what two giant bodies hold); a body
// may stay silent a minute, so a giant gives its memory up only once it falls behind the
// rate, to a body that keeps up. The server and its engine share two processors with four
// busy loops, and two giants, each half the memory, stall and come again after every close.
// `timings` are more of the server's timings for the test.
class BesideGiants {
public:
    BesideGiants(vt::FakeHome& home, const std::string& timings)
        : cpus_(2), server_(with_timings(home, timings), built_voxl(), cpus_.list()) {
        const auto health = voxloom::json::parse(curl({server_.url("/health")}).body);
        if (!health || health->at("model_installed") != true) throw std::runtime_error("/health: model not installed");
        busy_.emplace(cpus_.list(), 4);
        giants_.emplace(server_.port(), 2 * 1024 * 1024, 2);
    }
    BesideGiants(const BesideGiants&) = delete;
    BesideGiants& operator=(const BesideGiants&) = delete;
    ~BesideGiants() { stop(); }
    const Server& server() const { return server_; }
    const std::string& cpus() const { return cpus_.list(); }
    const StalledGiants& giants() const { return *giants_; }
    // The giants and the busy loops end; what the giants' clients met is kept.
    void stop() {
        if (giants_) {
            giants_->stop();
            failure_ = giants_->failure();
        }
        busy_.reset();
    }
    std::string failure() const { return failure_; }

private:
    static std::vector<std::string> with_timings(vt::FakeHome& home, const std::string& timings) {
        home.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=300000,installed_answer_kept_ms=3600000,"
                                            "body_budget_kib=4096,request_body_stall_ms=60000" +
                                                (timings.empty() ? "" : "," + timings));
        return {};
    }
    OwnCpus cpus_;
    Server server_;
    std::optional<BusyCores> busy_;
    std::optional<StalledGiants> giants_;
    std::string failure_;
};

TEST_F(VoxlServe, real_uploads_get_through_while_two_stalled_giant_bodies_come_again_and_again) {
    // A recording larger than the room two giants leave.
    const fs::path recording = padded_clip("a recording of 400 KiB.wav", 400 * 1024);
    BesideGiants scene(home_, "");
    const Server& server = scene.server();
    ASSERT_TRUE(vt::eventually([&] { return scene.giants().sent() >= 4 || !scene.giants().failure().empty(); }, 600s))
        << scene.giants().sent();
    // Real uploads, each sent again when told to come back later (sooner than it is asked,
    // to keep the test short), until it is transcribed or told anything else. Every attempt
    // is sent whole, so every one is answered: what each was told is kept.
    const std::string request = whole_upload(recording);
    std::vector<std::string> last_answers;
    std::vector<std::string> every_answer;
    std::size_t attempts = 0;
    for (int i = 0; i < 3; ++i) {
        const auto end = std::chrono::steady_clock::now() + 600s;
        for (;;) {
            ++attempts;
            const Answer answer = raw_request(server.port(), request, 600s);
            every_answer.push_back(answer.head + answer.body);
            const bool come_back = answer.status == 503 && answer.head.find("\r\nRetry-After: 10\r\n") != std::string::npos;
            if (!come_back || std::chrono::steady_clock::now() > end) {
                last_answers.push_back(answer.head + answer.body);
                if (answer.status == 200) EXPECT_LE(vt::word_error_rate(kSpoken, answer.body), 0.2) << answer.body;
                break;
            }
            std::this_thread::sleep_for(500ms);
        }
    }
    const std::size_t giants_sent = scene.giants().sent();
    scene.stop();
    EXPECT_EQ(scene.failure(), "");
    auto told = answers_by_kind(last_answers);
    EXPECT_EQ(told["200"], 3u);
    auto told_each_time = answers_by_kind(every_answer);
    EXPECT_EQ(told_each_time["200"] + told_each_time["503 with Retry-After"], attempts)
        << "an attempt was told something else, or nothing";
    std::cout << "[ figures  ] real uploads of 400 KiB on processors " << scene.cpus() << " beside four busy loops and two "
              << "stalled giant bodies (sent " << giants_sent << " times): " << attempts << " attempts; last answers:";
    print_answers(told);
    std::cout << "  answers to every attempt:";
    print_answers(told_each_time);
    EXPECT_EQ(curl({server.url("/health")}).status, 200);
}

TEST_F(VoxlServe, uploads_sent_whole_while_the_server_stood_still_beside_two_stalled_giant_bodies_are_each_answered) {
    // The server stands still while uploads arrive whole, each from a client it was already
    // waiting for. When it goes on, they crowd the memory beside the giants and take it from
    // one another; none that came whole may be closed to make room. What bytes earn reaches
    // 3 s ahead at most. The uploads are of a short clip padded by a field the server does
    // not use: their size is what counts here, and each is transcribed in a moment.
    const fs::path brief_clip = work_ / "brief.wav";
    vt::make_speech(kBrief, brief_clip);
    const std::string still_request = padded_upload(brief_clip, 300 * 1024);
    BesideGiants scene(home_, "request_body_window_ms=3000");
    const Server& server = scene.server();
    ASSERT_TRUE(vt::eventually([&] { return scene.giants().sent() >= 4 || !scene.giants().failure().empty(); }, 600s))
        << scene.giants().sent();
    constexpr std::size_t kStillUploads = 16;
    std::vector<voxloom::UniqueFd> still_clients;
    for (std::size_t i = 0; i < kStillUploads; ++i) still_clients.push_back(connect_to(server.port()));
    // The giants' connections start and end meanwhile: count the still clients themselves.
    ASSERT_TRUE(vt::eventually([&] { return accepted_count(server.pid(), server.port(), still_clients) == kStillUploads; }, 300s))
        << accepted_count(server.pid(), server.port(), still_clients) << " of " << kStillUploads << " accepted";
    // A moment for each thread to reach its empty socket (one that has not yet is only
    // spared the wait being charged to its client).
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    send_whole_to_each(still_clients, still_request);
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(4s);  // more than any upload's credit of patience
    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    std::vector<std::string> answers;
    for (auto& client : still_clients) answers.push_back(read_until_closed(client.get(), 600s));
    const std::size_t giants_sent = scene.giants().sent();
    scene.stop();
    EXPECT_EQ(scene.failure(), "");
    auto told = answers_by_kind(answers);
    EXPECT_EQ(told["200"] + told["503 with Retry-After"], kStillUploads) << "an upload was told something else, or nothing";
    std::cout << "[ figures  ] " << kStillUploads << " uploads of 300 KiB sent whole while the server on processors "
              << scene.cpus() << " stood still, beside four busy loops and two stalled giant bodies (sent "
              << giants_sent << " times):";
    print_answers(told);
    if (told["200"] + told["503 with Retry-After"] != kStillUploads) std::cout << "  the server's log:\n" << server.err() << "\n";
    EXPECT_EQ(curl({server.url("/health")}).status, 200);
}

TEST_F(VoxlServe, requests_sent_whole_to_a_slow_server_are_each_answered) {
    // The server pauses before each read of a request, as one on a busy machine does: its
    // clients send everything at once and are never to blame for that time.
    home_.env().set("VOXL_TEST_TIMINGS", "request_read_pause_ms=1500");
    const Server server({});
    const std::size_t connects_before = g_connects;
    const std::string body(95 * 1024, 'b');
    const std::string request = "POST /v1/audio/transcriptions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // More than the server answers at once: newcomers wait for places.
    HeldUploads clients(server.port(), request, 300);
    EXPECT_TRUE(vt::eventually([&] { return clients.answered() >= 300 || !clients.failure().empty(); }, 600s))
        << clients.answered();
    clients.stop();
    EXPECT_EQ(clients.failure(), "");
    std::map<std::string, std::size_t> told;
    for (const std::string& raw : clients.answers()) {
        const Answer answer = split_answer(raw);
        ++told[answer.status == 0 ? "no answer" : std::to_string(answer.status) + " " + answer.body];
    }
    EXPECT_EQ(told[("400 " + envelope("expected multipart/form-data with a boundary"))], 300u);
    std::cout << "[ figures  ] 300 requests sent whole to a server that pauses 1.5 s before each read; connects made "
              << g_connects - connects_before << "; answers:";
    for (const auto& [what, count] : told) std::cout << "\n    " << count << " x " << what;
    std::cout << "\n";
}

TEST_F(VoxlServe, bodies_that_stop_short_give_their_memory_back_within_seconds) {
    // Room for two bodies of 1 MiB; a body may stay silent 2 s, and what it earns by coming
    // fast reaches no further than 2 s ahead.
    home_.env().set("VOXL_TEST_TIMINGS", "body_budget_kib=2048,request_body_stall_ms=2000,request_body_window_ms=2000");
    // A recording of 1.5 MiB (the clip, then silence): more than the budget has room for
    // beside one of the bodies below.
    const fs::path recording = padded_clip("one and a half.wav", 1'572'864);
    const Server server({});
    // Two uploads declare 1 MiB and send all but 100 KiB of it at once: then one stops,
    // the other sends a byte every half second. Together they hold nearly the whole budget
    // (as two that send a byte every 9 s would hold the whole gibibyte of a real server).
    const std::size_t declared = 1024 * 1024;
    const std::string fast_part(declared - 100 * 1024, 'f');
    std::vector<voxloom::UniqueFd> sent;
    for (int i = 0; i < 2; ++i) {
        sent.push_back(connect_to(server.port()));
        const std::string head = kUploadHead + "Content-Length: " + std::to_string(declared) + "\r\n\r\n";
        ASSERT_EQ(::send(sent.back().get(), head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::send(sent.back().get(), fast_part.data(), fast_part.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(fast_part.size()));
    }
    const voxloom::UniqueFd& stopped = sent[0];
    const voxloom::UniqueFd& trickling = sent[1];
    // The trickle goes on, on a thread of its own, until the server closes it or the test ends.
    std::atomic<bool> test_over{false};
    std::atomic<bool> trickle_closed{false};
    std::string trickle_told;
    std::thread trickle([&] {
        while (!test_over && !trickle_closed) {
            char block[4096];
            ssize_t got = 0;
            while ((got = ::recv(trickling.get(), block, sizeof block, MSG_DONTWAIT)) > 0)
                trickle_told.append(block, static_cast<std::size_t>(got));
            trickle_closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                             ::send(trickling.get(), "-", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
            std::this_thread::sleep_for(500ms);
        }
    });
    // The one that stopped is told its body did not come in time; the test's client keeps
    // its connection.
    std::string told;
    EXPECT_TRUE(vt::eventually(
        [&] {
            char block[4096];
            const ssize_t got = ::recv(stopped.get(), block, sizeof block, MSG_DONTWAIT);
            if (got > 0) told.append(block, static_cast<std::size_t>(got));
            return told.find("\r\n\r\n") != std::string::npos && told.back() == '}';
        },
        120s));
    EXPECT_EQ(split_answer(told).status, 408) << told;
    EXPECT_EQ(split_answer(told).body, envelope("read body failed: timed out"));
    // Its memory is free again: real uploads are transcribed while its client still holds
    // the connection.
    int transcribed = 0;
    for (int i = 0; i < 3; ++i) {
        const Answer answer = transcribe(server, clip(), "text");
        EXPECT_EQ(answer.status, 200) << answer.body;
        transcribed += answer.status == 200 ? 1 : 0;
    }
    // The trickle, far behind the minimum rate, holds its memory only while less than half
    // of it is held: it is told to come back later, and an upload that needs that memory
    // gets it.
    EXPECT_TRUE(vt::eventually([&] { return trickle_closed.load(); }, 60s));
    const Answer needing = transcribe(server, recording, "text");
    EXPECT_EQ(needing.status, 200) << needing.body;
    EXPECT_LE(vt::word_error_rate(kSpoken, needing.body), 0.2) << needing.body;
    test_over = true;
    trickle.join();
    EXPECT_EQ(split_answer(trickle_told).status, 503) << trickle_told;
    EXPECT_NE(split_answer(trickle_told).head.find("\r\nRetry-After: 10\r\n"), std::string::npos) << trickle_told;
    EXPECT_EQ(split_answer(trickle_told).body, envelope("too many uploads at once; try again later"));
    std::cout << "[ figures  ] uploads transcribed " << transcribed << " of 3 beside a body stopped short and a trickle\n";
    EXPECT_NE(server.err().find("voxl serve: bad request: read body failed: timed out"), std::string::npos) << server.err();
}

// Uploads whose clients each send `request` at `rate` bytes a second, steadily (a piece
// every 100 ms), all from one thread, until stop(). What each was told and whether the
// server closed it are kept.
class PacedUploads : public Clients {
public:
    PacedUploads(std::uint16_t port, std::string request, std::size_t count, std::size_t rate)
        : port_(port), request_(std::move(request)), count_(count), piece_(rate / 10) {
        start([this] { run(); });
    }
    ~PacedUploads() { stop(); }
    // Uploads connected and sending.
    std::size_t sending() const { return sending_; }
    // Uploads the server closed, and how many of those it answered before.
    std::size_t closed() const { return closed_; }
    std::size_t answered() const { return answered_; }

private:
    struct Upload {
        voxloom::UniqueFd fd;
        std::size_t sent = 0;
        std::string told;
    };
    void run() {
        std::vector<Upload> uploads;
        for (std::size_t i = 0; i < count_ && !stopping(); ++i) {
            voxloom::UniqueFd fd = connect(port_);
            if (!fd) return;
            uploads.push_back(Upload{std::move(fd), 0, {}});
            ++sending_;
        }
        for (auto next = std::chrono::steady_clock::now(); !stopping(); next += 100ms) {
            std::this_thread::sleep_until(next);
            for (Upload& upload : uploads) {
                if (!upload.fd) continue;
                char block[4096];
                ssize_t got = 0;
                while ((got = ::recv(upload.fd.get(), block, sizeof block, MSG_DONTWAIT)) > 0)
                    upload.told.append(block, static_cast<std::size_t>(got));
                const bool gone = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
                const std::size_t piece = std::min(piece_, request_.size() - upload.sent);
                const ssize_t put = gone || piece == 0 ? 0
                                                       : ::send(upload.fd.get(), request_.data() + upload.sent, piece,
                                                                MSG_DONTWAIT | MSG_NOSIGNAL);
                if (put > 0) upload.sent += static_cast<std::size_t>(put);
                if (gone || (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    answered_ += upload.told.empty() ? 0 : 1;
                    ++closed_;
                    upload.fd.reset();
                }
            }
        }
    }
    std::uint16_t port_;
    std::string request_;
    std::size_t count_;
    std::size_t piece_;
    std::atomic<std::size_t> sending_{0};
    std::atomic<std::size_t> closed_{0};
    std::atomic<std::size_t> answered_{0};
};

TEST_F(VoxlServe, a_steady_slow_upload_finishes_on_an_idle_server) {
    // 1 MB of a recording (the clip, then silence), sent at 32 KiB a second: the pace of
    // live 16 kHz speech, half the minimum rate, for half a minute (far past the grace and
    // what its bytes earn).
    const fs::path recording = padded_clip("slow upload.wav", 1'000'000);
    ASSERT_GE(fs::file_size(recording), 1'000'000u);
    const Server server({});
    // Alone on the server, it takes as long as it takes, and is transcribed.
    const auto started = std::chrono::steady_clock::now();
    const Answer transcribed = transcribe(server, recording, "text", {"--limit-rate", "32K", "--max-time", "1200"});
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(transcribed.status, 200) << transcribed.body;
    EXPECT_LE(vt::word_error_rate(kSpoken, transcribed.body), 0.2) << transcribed.body;
    EXPECT_EQ(server.err().find("bad request"), std::string::npos) << server.err();
    std::cout << "[ figures  ] a 1 MB upload at 32 KiB/s took " << took.count() << " s alone\n";
}

TEST_F(VoxlServe, steady_slow_uploads_go_on_until_a_newcomer_needs_a_place) {
    // As many uploads as the server answers at once, each of 3 MB (the clip, then silence)
    // sent at 32 KiB a second, half the minimum rate: they go on while nobody needs their
    // places. A newcomer waits until one of them has fallen behind the minimum rate, then
    // takes its place: that one is closed without an answer, the others go on.
    const fs::path recording = padded_clip("slow upload.wav", 3'000'000);
    ASSERT_GE(fs::file_size(recording), 3'000'000u);
    const Server server({});
    const std::string form = "--x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"slow upload.wav\"\r\n"
                             "Content-Type: audio/wav\r\n\r\n" +
                             vt::read_file(recording) + "\r\n--x--\r\n";
    const std::string request = kUploadHead + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
    const std::size_t connects_before = g_connects;
    PacedUploads uploads(server.port(), request, 256, 32 * 1024);
    ASSERT_TRUE(vt::eventually([&] { return uploads.sending() == 256 || !uploads.failure().empty(); }, 120s));
    const int probes = 3;
    int probes_answered = 0;
    for (int i = 0; i < probes; ++i) probes_answered += curl({server.url("/health")}).status == 200 ? 1 : 0;
    const std::size_t closed = uploads.closed();
    const std::size_t answered = uploads.answered();
    uploads.stop();
    EXPECT_EQ(uploads.failure(), "");
    EXPECT_EQ(probes_answered, probes);
    // Each probe took the place of one upload at most (the place of a probe that lingers
    // after its answer goes first).
    EXPECT_GE(closed, 1u);
    EXPECT_LE(closed, static_cast<std::size_t>(probes));
    EXPECT_EQ(answered, 0u);
    std::cout << "[ figures  ] beside 256 uploads of 3 MB at 32 KiB/s, "
              << probes_answered << " of " << probes << " probes answered, " << closed
              << " uploads gave way; connects made " << g_connects - connects_before << "\n";
}

// A connection from a client that takes next to nothing of an answer: a receive buffer of
// one byte and the smallest segments, set before it connects (no privilege needed).
voxloom::UniqueFd connect_with_a_tiny_window(std::uint16_t port) {
    voxloom::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) throw std::runtime_error("socket: " + voxloom::os_error_text(errno));
    const int one = 1;
    const int segment = 536;
    (void)::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &one, sizeof one);
    (void)::setsockopt(fd.get(), IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ++g_connects;
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("connect: " + voxloom::os_error_text(errno));
    return fd;
}

TEST_F(VoxlServe, clients_that_read_no_answer_leave_room_for_health) {
    // An answer nobody takes a byte of is given up after 2 s.
    home_.env().set("VOXL_TEST_TIMINGS", "answer_stall_ms=2000");
    struct Case {
        const char* what;
        std::optional<std::string> key;
        std::string request;
    };
    const Case cases[] = {
        {"a long path, answered 404", std::nullopt, "GET /" + std::string(60'000, 'p') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {"a long host, answered 403 before the key", std::string("k-echo"),
         "GET /v1/models HTTP/1.1\r\nHost: " + std::string(60'000, 'h') + "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key)
            home_.env().set("VOXL_API_KEY", *c.key);
        else
            home_.env().unset("VOXL_API_KEY");
        const Server server({});
        // As many as the server answers at once, none reading its answer.
        std::vector<voxloom::UniqueFd> deaf;
        for (int i = 0; i < 256; ++i) {
            deaf.push_back(connect_with_a_tiny_window(server.port()));
            ASSERT_EQ(::send(deaf.back().get(), c.request.data(), c.request.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(c.request.size()));
        }
        int probes_answered = 0;
        for (int i = 0; i < 5; ++i) probes_answered += probe(server, "/health") == 200 ? 1 : 0;
        EXPECT_EQ(probes_answered, 5);
        // What any of them is sent, read at last, echoes a short piece of what it sent.
        const Answer answer = split_answer(read_until_closed(deaf.front().get(), 30s));
        EXPECT_EQ(answer.status, c.key ? 403 : 404);
        EXPECT_LT(answer.body.size(), 1024u) << answer.body.substr(0, 200);
        std::cout << "[ figures  ] " << c.what << ": /health answered " << probes_answered
                  << " of 5 beside 256 clients that read nothing\n";
    }
}

TEST_F(VoxlServe, a_stalled_chunked_upload_holds_only_what_it_sent) {
    const Server server({});
    // Two chunked uploads that stall after their first chunk...
    std::vector<voxloom::UniqueFd> stalled;
    for (int i = 0; i < 2; ++i) {
        stalled.push_back(connect_to(server.port()));
        EXPECT_EQ(send_and_read_head(stalled.back(), kUploadHead + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n"),
                  "HTTP/1.1 100 Continue\r\n\r\n");
        ASSERT_EQ(::send(stalled.back().get(), "5\r\nhello\r\n", 10, MSG_NOSIGNAL), 10);
    }
    // ...leave room for an upload of the largest size.
    const voxloom::UniqueFd large = connect_to(server.port());
    EXPECT_EQ(send_and_read_head(large, kUploadHead + "Content-Length: " + std::to_string(512ull * 1024 * 1024) +
                                            "\r\nExpect: 100-continue\r\n\r\n"),
              "HTTP/1.1 100 Continue\r\n\r\n");
}

TEST_F(VoxlServe, a_key_guards_every_route_but_health_before_any_body_is_read) {
    home_.env().set("VOXL_API_KEY", "k-123");
    const Server server({});
    EXPECT_NE(server.err().find("  auth: Bearer token required\n"), std::string::npos) << server.err();
    const std::string refused = envelope("missing or invalid API key");
    struct Case {
        std::vector<std::string> curl_args;
        int status;
    };
    const Case cases[] = {
        {{server.url("/health")}, 200},
        {{server.url("/v1/models")}, 401},
        {{server.url("/v1/models"), "-H", "Authorization: bearer k-123"}, 401},
        {{server.url("/v1/models"), "-H", "Authorization: Bearer k-1234"}, 401},
        {{server.url("/v1/models"), "-H", "Authorization: Bearer"}, 401},
        {{server.url("/v1/models"), "-H", "authorization: Bearer k-123"}, 200},
        {{server.url("/nope")}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curl_args.back());
        const Answer answer = curl(c.curl_args);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 401) {
            EXPECT_EQ(answer.body, refused);
        }
    }
    // A large upload with the wrong key is refused instead of being invited with 100 Continue.
    const fs::path big = work_ / "big.wav";
    ASSERT_EQ(std::system(("sox '" + clip().string() + "' -r 48000 -c 2 '" + big.string() + "' pad 0 2").c_str()), 0);
    const ProgramRun verbose = vt::run_program("curl", {"-sS", "-v", server.url("/v1/audio/transcriptions"), "-H",
                                     "Authorization: Bearer wrong", "-F", "file=@" + big.string()});
    EXPECT_NE(verbose.err.find("< HTTP/1.1 401 Unauthorized"), std::string::npos) << verbose.err;
    EXPECT_EQ(verbose.err.find("100 Continue"), std::string::npos) << verbose.err;
    EXPECT_EQ(verbose.out, refused + "\n");  // the line end is the runner's

    EXPECT_EQ(server.err().find("warning"), std::string::npos) << server.err();

    // A key on the command line wins over the environment, with a warning that others
    // can read it there.
    const Server given({"--api-key", "k-cli"});
    EXPECT_NE(given.err().find("voxl: warning: --api-key can be read by other users of this machine in the process "
                               "list; prefer the environment variable VOXL_API_KEY\n"),
              std::string::npos)
        << given.err();
    EXPECT_EQ(curl({given.url("/v1/models"), "-H", "Authorization: Bearer k-cli"}).status, 200);
    EXPECT_EQ(curl({given.url("/v1/models"), "-H", "Authorization: Bearer k-123"}).status, 401);

    // An empty --api-key means no key, whatever the environment says.
    const Server open({"--api-key", ""});
    EXPECT_EQ(curl({open.url("/v1/models")}).status, 200);
}

TEST_F(VoxlServe, health_answers_during_a_transcription_and_a_dead_engine_is_replaced) {
    // About a minute of speech: long enough to ask other things while it runs.
    const fs::path long_clip = this->long_clip(8);
    const fs::path short_clip = work_ / "short.wav";
    vt::make_speech(kShort, short_clip);
    const Server server({});
    // The engine is held still while the other requests are asked: the long transcription
    // lasts until the test lets it go on, however fast the machine.
    const auto first_engine = server.engine_pid();
    ASSERT_TRUE(first_engine);
    HeldEngine held_engine(*first_engine);
    ASSERT_TRUE(held_engine.held());

    auto first =
        std::async(std::launch::async, [&] { return transcribe(server, long_clip, "text", {"--max-time", "1200"}); });
    ASSERT_TRUE(vt::eventually([&] { return !uploads().empty(); }, 120s));
    // It waits behind the long transcription, however long that takes here.
    auto second = std::async(std::launch::async,
                             [&] { return transcribe(server, short_clip, "text", {"--max-time", "1200"}); });
    EXPECT_EQ(curl({server.url("/health")}).status, 200);
    EXPECT_EQ(curl({server.url("/v1/models")}).status, 200);
    EXPECT_EQ(first.wait_for(0s), std::future_status::timeout) << "answered while the long transcription ran";
    held_engine.go_on();

    const Answer long_text = first.get();
    const Answer short_text = second.get();
    EXPECT_EQ(long_text.status, 200);
    std::string spoken_eight_times = kSpoken;
    for (int i = 1; i < 8; ++i) spoken_eight_times += std::string(" ") + kSpoken;
    EXPECT_LE(vt::word_error_rate(spoken_eight_times, long_text.body), 0.25) << long_text.body;
    EXPECT_EQ(short_text.status, 200);
    EXPECT_LE(vt::word_error_rate(kShort, short_text.body), 0.2) << short_text.body;

    // The engine dies: the next transcription gets a new one.
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    ASSERT_EQ(::kill(*engine, SIGKILL), 0);
    ASSERT_TRUE(vt::eventually([&] { return server.engine_pid() != engine; }, 60s));
    const Answer after_crash = transcribe(server, short_clip, "text");
    EXPECT_EQ(after_crash.status, 200) << after_crash.body;
    EXPECT_EQ(after_crash.body, short_text.body);
    EXPECT_NE(server.err().find("voxl serve: the speech engine stopped; starting it again"), std::string::npos)
        << server.err();
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_task_given_up_does_not_leave_the_engine_busy_for_the_next_request) {
    // A deadline that no transcription of this clip meets: every task is given up while
    // the engine still works on it.
    home_.env().set("VOXL_TEST_TIMINGS", "task_deadline_ms=300,poll_interval_ms=50");
    const fs::path long_clip = this->long_clip(4);
    const Server server({});
    const auto first_engine = server.engine_pid();
    ASSERT_TRUE(first_engine);

    const Answer given_up = transcribe(server, long_clip, "text");
    EXPECT_EQ(given_up.status, 500);
    EXPECT_EQ(given_up.body, envelope("timed out waiting for the engine"));
    // The next task goes to a new engine: it is given up the same way, not refused by an
    // engine still busy with the first one.
    const Answer next = transcribe(server, long_clip, "text");
    EXPECT_EQ(next.body, envelope("timed out waiting for the engine"));
    EXPECT_NE(server.err().find("voxl serve: restarting the speech engine (the last task was given up)"),
              std::string::npos)
        << server.err();
    EXPECT_NE(server.engine_pid(), first_engine);
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_client_that_hangs_up_gives_its_transcription_up) {
    // About a minute of speech: the client hangs up long before it could be done.
    const fs::path long_clip = this->long_clip(8);
    const fs::path short_clip = work_ / "short.wav";
    vt::make_speech(kShort, short_clip);
    const Server server({});
    // The engine is held still until the client has hung up: it starts on the clip only
    // then, however fast the machine.
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    HeldEngine held_engine(*engine);
    ASSERT_TRUE(held_engine.held());

    const Answer hung_up = transcribe(server, long_clip, "text", {"--max-time", "3"});
    held_engine.go_on();
    // No final answer came (curl shows 100 after the interim one).
    EXPECT_TRUE(hung_up.status == 0 || hung_up.status == 100) << hung_up.status;
    // Its upload goes once the server has noticed, well before the clip could be done.
    EXPECT_TRUE(vt::eventually([&] { return uploads().empty(); }, 60s));
    // The next request gets an engine that is not busy with the abandoned task.
    const Answer next = transcribe(server, short_clip, "text");
    EXPECT_EQ(next.status, 200) << next.body;
    EXPECT_LE(vt::word_error_rate(kShort, next.body), 0.2) << next.body;
    EXPECT_NE(server.err().find("voxl serve: restarting the speech engine (the last task was given up)"),
              std::string::npos)
        << server.err();
}

TEST_F(VoxlServe, http_1_0_clients_that_hang_up_give_their_transcriptions_up_and_none_is_sent_100_continue) {
    // Four HTTP/1.0 uploads of about a minute of speech each, whose clients close their
    // sockets (an HTTP/1.0 client cannot be sent anything to find out), and an honest one
    // of a short clip behind them that asks for "100 Continue" with its whole request.
    const std::string honest_upload = as_http_1_0(patient_short_upload());
    const std::string honest_request =
        honest_upload.substr(0, honest_upload.find("\r\n") + 2) + "Expect: 100-continue\r\n" +
        honest_upload.substr(honest_upload.find("\r\n") + 2);
    const std::string gone_request = as_http_1_0(whole_upload(long_clip(8)));
    const Server server({});
    // The engine is held still until the clients have hung up: the first task waits in it,
    // the others in the server's queue, however fast the machine.
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    HeldEngine held_engine(*engine);
    ASSERT_TRUE(held_engine.held());
    std::vector<voxloom::UniqueFd> gone;
    const auto send_whole = [](const voxloom::UniqueFd& fd, const std::string& request) {
        ASSERT_EQ(::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    };
    gone.push_back(connect_to(server.port()));
    send_whole(gone.back(), gone_request);
    ASSERT_TRUE(vt::eventually([&] { return held_engine.holds_a_request(); }, 300s));
    for (int i = 0; i < 3; ++i) {
        gone.push_back(connect_to(server.port()));
        send_whole(gone.back(), gone_request);
    }
    const voxloom::UniqueFd honest = connect_to(server.port());
    send_whole(honest, honest_request);
    // Each upload is saved before its task waits its turn.
    ASSERT_TRUE(vt::eventually([&] { return uploads().size() == 5; }, 300s)) << uploads().size();
    gone.clear();
    // Those that waited their turn leave at once, uploads and all, while the engine is still held.
    EXPECT_TRUE(vt::eventually([&] { return uploads().size() == 2; }, 120s)) << uploads().size();
    held_engine.go_on();
    // The honest client is answered without an interim "100 Continue", and the engine gave
    // the running task up rather than finish it.
    const Answer answer = split_answer(read_until_closed(honest.get(), 600s));
    EXPECT_EQ(answer.status, 200) << answer.head << answer.body;
    EXPECT_LE(vt::word_error_rate(kShort, answer.body), 0.2) << answer.body;
    EXPECT_TRUE(vt::eventually(
        [&] {
            return server.err().find("voxl serve: restarting the speech engine (the last task was given up)") !=
                   std::string::npos;
        },
        60s))
        << server.err();
    EXPECT_TRUE(vt::eventually([&] { return uploads().empty(); }, 60s)) << uploads().size();
}

// The final answer among what the server sent: the interim (1xx) answers before it are
// read past, as an HTTP/1.1 client does.
Answer final_answer(std::string raw) {
    while (raw.rfind("HTTP/1.1 1", 0) == 0) {
        const auto end = raw.find("\r\n\r\n");
        if (end == std::string::npos) break;
        raw.erase(0, end + 4);
    }
    return split_answer(raw);
}

TEST_F(VoxlServe, a_client_that_shuts_its_writing_side_after_the_whole_upload_gets_its_answer) {
    const std::string upload = patient_short_upload();
    const std::string upload_1_0 = as_http_1_0(upload);
    const Server server({});
    struct Case {
        const char* label;
        std::string request;
        const char* device = nullptr;  // the client's socket bound to it
    };
    // Each sends its whole request, then shuts down its writing side and reads on.
    const Case cases[] = {{"HTTP/1.1", upload}, {"HTTP/1.0", upload_1_0}, {"HTTP/1.0 bound to lo", upload_1_0, "lo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The engine is held still until the request has waited for it a while: the server
        // looks at its client meanwhile, however fast the machine.
        const auto engine = server.engine_pid();
        ASSERT_TRUE(engine);
        HeldEngine held_engine(*engine);
        ASSERT_TRUE(held_engine.held());
        const voxloom::UniqueFd fd = connect_to(server.port(), c.device);
        ASSERT_EQ(::send(fd.get(), c.request.data(), c.request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.request.size()));
        ASSERT_EQ(::shutdown(fd.get(), SHUT_WR), 0);
        ASSERT_TRUE(vt::eventually([&] { return held_engine.holds_a_request(); }, 300s));
        std::this_thread::sleep_for(2s);
        held_engine.go_on();
        const Answer answer = final_answer(read_until_closed(fd.get(), 600s));
        EXPECT_EQ(answer.status, 200) << answer.head << answer.body;
        EXPECT_LE(vt::word_error_rate(kShort, answer.body), 0.2) << answer.body;
    }
    EXPECT_EQ(server.err().find("voxl serve: restarting the speech engine"), std::string::npos) << server.err();
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_request_line_the_engine_did_not_get_whole_is_sent_once_more) {
    // A copy of voxl whose engine folder holds the stand-in engine: it answers the first
    // transcribe requests as the engine answers a request line that did not come whole in
    // time (as when voxl is held off the processor between its connect and its write on a
    // starved machine), starting nothing.
    const fs::path program = voxl_with_stand_in_engine();
    home_.env().set("VOXLOOM_FAKE_ENGINE_SCENARIO", "line_incomplete");
    struct Case {
        std::string incomplete_lines;
        int status;
        std::string body;
    };
    const Case cases[] = {
        // Nothing of it was done: sent once more, it is answered.
        {"1", 200, "hello world"},
        // Not whole the second time either: the client is asked to come back later.
        {"2", 503, envelope("speech engine is busy; try again later")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("incomplete lines: " + c.incomplete_lines);
        const fs::path log = home_.home() / ("engine-" + c.incomplete_lines + ".log");
        home_.env().set("VOXLOOM_FAKE_ENGINE_INCOMPLETE_LINES", c.incomplete_lines);
        home_.env().set("VOXLOOM_FAKE_ENGINE_LOG", log.string());
        const Server server({}, program);
        const Answer answer = raw_request(server.port(), whole_upload(clip()));
        EXPECT_EQ(answer.status, c.status) << answer.head << answer.body;
        EXPECT_EQ(answer.body, c.body);
        if (c.status == 503) EXPECT_NE(answer.head.find("\r\nRetry-After: 10\r\n"), std::string::npos) << answer.head;
        // The request went twice, never a third time.
        std::istringstream requests(vt::read_file(log));
        int transcribe_requests = 0;
        for (std::string line; std::getline(requests, line);)
            if (const auto request = voxloom::json::parse(line); request && request->value("command", "") == "transcribe")
                ++transcribe_requests;
        EXPECT_EQ(transcribe_requests, 2);
    }
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_head_that_does_not_arrive_in_time_is_dropped) {
    home_.env().set("VOXL_TEST_TIMINGS", "request_head_timeout_ms=800");
    const Server server({});
    // A head sent a byte at a time, too slowly: each read is in time, the whole is not.
    const voxloom::UniqueFd slow = connect_to(server.port());
    const std::string head = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const auto started = std::chrono::steady_clock::now();
    bool closed = false;
    for (char byte : head) {
        if (::send(slow.get(), &byte, 1, MSG_NOSIGNAL) != 1) {
            closed = true;
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    const std::string answer = read_until_closed(slow.get(), 5s);
    EXPECT_TRUE(closed || answer.empty()) << answer;
    // Dropped long before the whole head could have come at this pace (4 s of sending).
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
    EXPECT_TRUE(vt::eventually(
        [&] { return server.err().find("voxl serve: bad request: read request line failed: timed out") != std::string::npos; },
        60s))
        << server.err();
    // A head that comes at once is answered as usual.
    EXPECT_EQ(curl({server.url("/health")}).status, 200);
}

TEST_F(VoxlServe, ctrl_c_ends_the_server_and_its_engine) {
    const fs::path long_clip = this->long_clip(6);
    Server server({});
    const auto engine = server.engine_pid();
    ASSERT_TRUE(engine);
    // The engine is held still until the server is told to end: the transcription is
    // still running then, however fast the machine.
    HeldEngine held_engine(*engine);
    ASSERT_TRUE(held_engine.held());
    auto pending = std::async(std::launch::async, [&] { return transcribe(server, long_clip, "text"); });
    ASSERT_TRUE(vt::eventually([&] { return !uploads().empty(); }, 120s));

    // It ends by a normal exit, with the status a shell gives Ctrl+C: what runs at exit (the
    // leak check of a sanitized build) has run. Its end kills the engine's group, held or not.
    const voxloom::ExitStatus ended = server.stop_with(SIGINT);
    held_engine.go_on();
    EXPECT_EQ(ended.exit_code, 130) << ended.describe();
    // The connection closed without a final answer (curl shows 100 after the interim one).
    const int status = pending.get().status;
    EXPECT_TRUE(status == 0 || status == 100) << status;
    EXPECT_TRUE(vt::eventually([&] { return ::kill(*engine, 0) != 0; }, 10s)) << "the engine ended too";
    EXPECT_EQ(uploads(), std::vector<std::string>{}) << "the upload in hand was removed";
}

TEST_F(VoxlServe, a_server_starting_removes_uploads_that_a_killed_one_left) {
    const fs::path long_clip = this->long_clip(6);
    {
        Server killed({});
        // The engine is held still until the server is killed: its upload is still in use.
        const auto engine = killed.engine_pid();
        ASSERT_TRUE(engine);
        HeldEngine held_engine(*engine);
        ASSERT_TRUE(held_engine.held());
        auto pending = std::async(std::launch::async, [&] { return transcribe(killed, long_clip, "text"); });
        ASSERT_TRUE(vt::eventually([&] { return !uploads().empty(); }, 120s));
        EXPECT_EQ(killed.stop_with(SIGKILL).signal, SIGKILL);
        held_engine.go_on();
        (void)pending.get();
        EXPECT_EQ(uploads().size(), 1u) << "SIGKILL runs no clean-up";
    }
    const Server next({});
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}

TEST_F(VoxlServe, a_model_check_that_runs_out_of_time_goes_by_the_last_answer_or_asks_to_come_back) {
    // A copy of voxl whose engine folder holds the real speech engine beside a stand-in
    // model downloader: it answers as the test's scenario says, or never.
    const fs::path program = voxl_with_stand_in_engine();
    fs::copy_file(vt::built_engine_folder() / "engine_server.py", stand_in_engine_folder() / "engine_server.py",
                  fs::copy_options::overwrite_existing);
    const std::string form = "--x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clip.wav\"\r\n"
                             "Content-Type: audio/wav\r\n\r\n" +
                             vt::read_file(clip()) +
                             "\r\n--x\r\nContent-Disposition: form-data; name=\"response_format\"\r\n\r\ntext\r\n--x--\r\n";
    const std::string upload = kUploadHead + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
    const auto installed = [](const Server& server) {
        const auto health = voxloom::json::parse(curl({server.url("/health")}).body);
        const auto models = voxloom::json::parse(curl({server.url("/v1/models")}).body);
        if (!health || !models) return std::string("unreadable");
        return "/health " + health->at("model_installed").dump() + ", /v1/models " + models->at("data")[0].at("installed").dump() +
               " " + models->at("data")[1].at("installed").dump();
    };

    {
        SCOPED_TRACE("no check ever answers");
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_SCENARIO", "stalled");
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_LOG", (home_.home() / "stalled.log").string());
        home_.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=300");
        const Server server({}, program);
        // The server cannot tell: the client is asked to come back.
        const Answer refused = raw_request(server.port(), upload);
        EXPECT_EQ(refused.status, 503) << refused.head << refused.body;
        EXPECT_NE(refused.head.find("\r\nRetry-After: 10\r\n"), std::string::npos) << refused.head;
        EXPECT_EQ(refused.body, envelope("could not check in time whether model 'x_asr_zh_en' is installed; try again later"));
        EXPECT_EQ(installed(server), "/health false, /v1/models false false");
    }
    {
        SCOPED_TRACE("a check answers once, then none does");
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_SCENARIO", "installed_once");
        const fs::path log = home_.home() / "installed_once.log";
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_LOG", log.string());
        // Every request checks again; a check that answers has all the time it needs.
        home_.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=10000,installed_answer_kept_ms=0,any_model_answer_kept_ms=0");
        const Server server({}, program);
        const Answer first = transcribe(server, clip(), "text");
        EXPECT_EQ(first.status, 200) << first.body;
        // The answer found a moment ago stands for the checks that run out of time.
        const Answer second = transcribe(server, clip(), "text");
        EXPECT_EQ(second.status, 200) << second.body;
        EXPECT_LE(vt::word_error_rate(kSpoken, second.body), 0.2) << second.body;
        EXPECT_EQ(installed(server), "/health true, /v1/models true false");
        const std::string runs = vt::read_file(log);
        EXPECT_GE(std::count(runs.begin(), runs.end(), '\n'), 2) << "no check after the first ran:\n" << runs;
    }
    {
        SCOPED_TRACE("every check answers, but only after the requests stopped waiting for it");
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_SCENARIO", "slow");
        home_.env().set("VOXLOOM_FAKE_DOWNLOADER_LOG", (home_.home() / "slow.log").string());
        home_.env().set("VOXL_TEST_TIMINGS", "model_check_limit_ms=300");
        const Server server({}, program);
        const Answer refused = raw_request(server.port(), upload);
        EXPECT_EQ(refused.status, 503) << refused.head << refused.body;
        EXPECT_NE(refused.head.find("\r\nRetry-After: 10\r\n"), std::string::npos) << refused.head;
        // The check goes on, and its answer lets the uploads after it through.
        Answer served;
        EXPECT_TRUE(vt::eventually(
            [&] {
                served = raw_request(server.port(), upload);
                return served.status != 503;
            },
            std::chrono::seconds(60)));
        EXPECT_EQ(served.status, 200) << served.head << served.body;
        EXPECT_LE(vt::word_error_rate(kSpoken, served.body), 0.2) << served.body;
        // The catalog's check goes the same way: the first request goes by the answer found
        // for the main model, the later ones by the catalog's own.
        EXPECT_EQ(installed(server), "/health true, /v1/models true false");
        std::string seen;
        EXPECT_TRUE(vt::eventually([&] { return (seen = installed(server)) == "/health true, /v1/models true true"; },
                                   std::chrono::seconds(60)))
            << seen;
    }
    EXPECT_EQ(uploads(), std::vector<std::string>{});
}


// Whether the server has closed its end of `client`.
bool closed_by_server(const voxloom::UniqueFd& client) {
    pollfd entry{client.get(), POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & (POLLRDHUP | POLLHUP)) != 0;
}

// How many of `clients` the server has taken (it holds their sockets) or closed (they read
// its end): those it is done with waiting for.
std::size_t taken_or_closed(const Server& server, const std::vector<voxloom::UniqueFd>& clients) {
    const auto closed = std::count_if(clients.begin(), clients.end(), closed_by_server);
    return static_cast<std::size_t>(closed) + accepted_count(server.pid(), server.port(), clients);
}

TEST_F(VoxlServe, thousands_of_connection_threads_that_end_while_others_start_leave_the_server_answering) {
    // Connection threads end while the server starts others: clients that close as soon as
    // they are connected, and crowds held open and then closed together, against a server on
    // one processor shared with two busy loops, so that it is often cut off half-way through
    // a step. No stack of an ended thread is kept for reuse: each is unmapped, so that a
    // thread the server touched after it ended would fault at once.
    home_.env().set("GLIBC_TUNABLES", "glibc.pthread.stack_cache_size=0");
    const OwnCpus own_cpus(1);
    const std::string& cpus = own_cpus.list();
    const Server server({}, built_voxl(), cpus);
    const std::string health = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(raw_request(server.port(), health, 300s).status, 200);
    const std::size_t threads_before = thread_count(server.pid());
    const std::size_t connects_before = g_connects;
    BusyCores busy(cpus, 2);
    constexpr int kClosers = 4;
    constexpr int kEach = 800;  // connections each closer opens and closes at once
    std::atomic<std::size_t> failed_connects{0};
    std::vector<std::thread> closers;
    for (int i = 0; i < kClosers; ++i)
        closers.emplace_back([&] {
            for (int n = 0; n < kEach; ++n)
                if (!try_connect(server.port()).fd) ++failed_connects;
        });
    constexpr int kCrowds = 6;
    constexpr std::size_t kCrowd = 200;  // fewer than the connections the server answers at once
    int health_answered = 0;
    for (int round = 0; round < kCrowds; ++round) {
        std::vector<voxloom::UniqueFd> crowd;
        for (std::size_t i = 0; i < kCrowd; ++i) crowd.push_back(connect_to(server.port()));
        EXPECT_TRUE(vt::eventually([&] { return taken_or_closed(server, crowd) >= kCrowd; }, 300s))
            << "round " << round << ": " << taken_or_closed(server, crowd) << " of " << kCrowd;
        crowd.clear();  // their threads all end together
        health_answered += raw_request(server.port(), health, 300s).status == 200 ? 1 : 0;
    }
    for (auto& closer : closers) closer.join();
    busy.stop();
    EXPECT_EQ(failed_connects, 0u);
    EXPECT_EQ(health_answered, kCrowds);
    EXPECT_EQ(raw_request(server.port(), health, 300s).status, 200);
    // Every connection's thread has ended.
    EXPECT_TRUE(vt::eventually([&] { return thread_count(server.pid()) <= threads_before; }, 120s))
        << thread_count(server.pid()) << " threads, " << threads_before << " before";
    std::cout << "[ figures  ] " << g_connects - connects_before << " connections to a server on processor " << cpus
              << " beside two busy loops\n";
}


// gdb attached to a running process in non-stop mode (a thread that stops leaves the others
// running): commands go to its input, and what it prints is collected for a test to wait on.
class NonStopDebugger {
public:
    explicit NonStopDebugger(pid_t pid) {
        voxloom::ChildCommand command;
        command.program = "gdb";
        command.args = {"-q", "-nx", "-iex", "set non-stop on", "-iex", "set pagination off",
                        "-iex", "set confirm off", "-iex", "set width 0", "-p", std::to_string(pid)};
        voxloom::SpawnOptions options;
        options.stdin_mode = voxloom::InputMode::Pipe;
        options.stderr_mode = voxloom::OutputMode::Null;
        auto child = voxloom::spawn_child(command, options);
        if (!child) throw std::runtime_error(child.error());
        child_ = child.value();
        input_ = child_->take_stdin();
        reader_ = std::thread([this, pipe = child_->take_stdout()] {
            char block[4096];
            for (ssize_t n; (n = ::read(pipe.get(), block, sizeof block)) > 0;) {
                std::lock_guard lock(mutex_);
                printed_.append(block, static_cast<std::size_t>(n));
            }
        });
    }
    NonStopDebugger(const NonStopDebugger&) = delete;
    NonStopDebugger& operator=(const NonStopDebugger&) = delete;
    // Lets the process go on as it is (a thread stopped by a signal receives it).
    ~NonStopDebugger() {
        command("detach");
        command("quit");
        input_.reset();
        if (!child_->wait_for(60s)) child_->kill_group(SIGKILL), child_->wait();
        reader_.join();
    }
    void command(const std::string& line) {
        const std::string text = line + "\n";
        (void)!::write(input_.get(), text.data(), text.size());
    }
    std::string printed() const {
        std::lock_guard lock(mutex_);
        return printed_;
    }

private:
    std::shared_ptr<voxloom::ChildProcess> child_;
    voxloom::UniqueFd input_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string printed_;
};

// The ids of the threads of process `pid`.
std::set<std::string> thread_ids(pid_t pid) {
    std::set<std::string> ids;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end; it.increment(ec))
        ids.insert(it->path().filename().string());
    return ids;
}

// The threads of `pid` that are not among `before`.
std::set<std::string> threads_since(pid_t pid, const std::set<std::string>& before) {
    std::set<std::string> since;
    for (const std::string& id : thread_ids(pid))
        if (before.count(id) == 0) since.insert(id);
    return since;
}

// Whether none of the threads `ids` of `pid` is left.
bool all_ended(pid_t pid, const std::set<std::string>& ids) {
    const std::set<std::string> now = thread_ids(pid);
    return std::none_of(ids.begin(), ids.end(), [&](const std::string& id) { return now.count(id) != 0; });
}

// The threads of `pid` with what /proc says of them, a line each: for a failure message.
std::string threads_shown(pid_t pid) {
    std::string shown;
    for (const std::string& id : thread_ids(pid)) {
        const std::string task = "/proc/" + std::to_string(pid) + "/task/" + id;
        std::string stat = vt::read_file(task + "/stat");
        stat = stat.substr(0, std::min<std::size_t>(stat.size(), 60));
        shown += id + ": " + stat + " | syscall " + vt::read_file(task + "/syscall").substr(0, 12) + "\n";
    }
    return shown;
}

// The thread of `pid` that waits in accept4 (the server's acceptor), when one does.
std::optional<std::string> accepting_thread(pid_t pid) {
    for (const std::string& id : thread_ids(pid))
        if (vt::read_file("/proc/" + std::to_string(pid) + "/task/" + id + "/syscall").rfind("288 ", 0) == 0)
            return id;  // accept4 on x86-64
    return std::nullopt;
}

// Whether thread `id` of `pid` is stopped by a debugger.
bool held_by_debugger(pid_t pid, const std::string& id) {
    const std::string stat = vt::read_file("/proc/" + std::to_string(pid) + "/task/" + id + "/stat");
    const auto name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 't';
}

// Whether any thread of `pid` is stopped by a debugger.
bool any_held(pid_t pid) {
    const std::set<std::string> ids = thread_ids(pid);
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return held_by_debugger(pid, id); });
}

// Whether thread `id` of `pid` waits in accept4 again, or is stopped by a debugger.
bool accepting_or_held(pid_t pid, const std::string& id) {
    return held_by_debugger(pid, id) ||
           vt::read_file("/proc/" + std::to_string(pid) + "/task/" + id + "/syscall").rfind("288 ", 0) == 0;
}

TEST_F(VoxlServe, a_connection_thread_that_ends_while_the_server_lets_it_go_takes_nothing_down) {
    // The C library marks a thread detached and then reads the thread's descriptor. Here the
    // server is held between those two steps (a breakpoint right after the exchange that
    // marks it) while the connection's thread ends, which frees its descriptor and stack
    // at once since it counts as detached, and ten more threads end after it, so that its
    // stack is unmapped; then the server goes on. A server that starts its threads detached
    // never passes there.
    home_.env().set("GLIBC_TUNABLES", "glibc.pthread.stack_cache_size=0");
    const Server server({});
    const std::string health = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(raw_request(server.port(), health, 300s).status, 200);
    const std::set<std::string> before_held = thread_ids(server.pid());
    std::vector<voxloom::UniqueFd> held;
    for (int i = 0; i < 10; ++i) held.push_back(connect_to(server.port()));
    ASSERT_TRUE(vt::eventually([&] { return accepted_count(server.pid(), server.port(), held) == held.size(); }, 300s));
    std::optional<std::string> acceptor;
    ASSERT_TRUE(vt::eventually([&] { return (acceptor = accepting_thread(server.pid())).has_value(); }, 300s));

    std::optional<NonStopDebugger> gdb(std::in_place, server.pid());
    // The instruction after the compare-and-exchange of the C library's detach.
    gdb->command("x/16i pthread_detach");
    const std::regex after_exchange(R"(lock cmpxchg[^\n]*\n[^\n]*<[^>+]*\+(\d+)>:)");
    std::smatch found;
    std::string printed;
    ASSERT_TRUE(vt::eventually([&] { return std::regex_search(printed = gdb->printed(), found, after_exchange); }, 120s))
        << "gdb did not attach or show the detach:\n" << printed;
    gdb->command("break *(pthread_detach+" + found[1].str() + ")");
    ASSERT_TRUE(vt::eventually([&] { return gdb->printed().find("Breakpoint 1 at") != std::string::npos; }, 120s))
        << gdb->printed();
    // gdb stops the threads one by one as it attaches, and resumes only those it has seen
    // stop: asked again until none is left stopped.
    ASSERT_TRUE(vt::eventually(
        [&] {
            gdb->command("continue -a &");
            return !any_held(server.pid());
        },
        120s))
        << threads_shown(server.pid()) << gdb->printed();
    const std::set<std::string> held_threads = threads_since(server.pid(), before_held);

    // A connection whose thread ends as soon as the acceptor has let it go (or is held
    // while it does).
    const std::set<std::string> before_brief = thread_ids(server.pid());
    std::vector<voxloom::UniqueFd> brief;
    brief.push_back(connect_to(server.port()));
    ASSERT_TRUE(vt::eventually(
        [&] {
            return accepted_count(server.pid(), server.port(), brief) == 1 && accepting_or_held(server.pid(), *acceptor);
        },
        300s));
    ::shutdown(brief.front().get(), SHUT_WR);
    ASSERT_TRUE(vt::eventually([&] { return closed_by_server(brief.front()); }, 300s));
    const std::set<std::string> brief_threads = threads_since(server.pid(), before_brief);
    brief.clear();
    EXPECT_TRUE(vt::eventually([&] { return all_ended(server.pid(), brief_threads); }, 300s))
        << threads_shown(server.pid()) << gdb->printed();
    held.clear();
    EXPECT_TRUE(vt::eventually([&] { return all_ended(server.pid(), held_threads); }, 300s))
        << threads_shown(server.pid()) << gdb->printed();
    gdb->command("delete");
    gdb->command("continue -a &");
    // Whatever was stopped has gone on, until a fault if one comes.
    gdb->command("info threads");
    EXPECT_TRUE(vt::eventually([&] { return gdb->printed().find("Target Id") != std::string::npos; }, 120s));
    printed = gdb->printed();
    gdb.reset();
    EXPECT_EQ(printed.find("SIGSEGV"), std::string::npos) << printed;
    const Connected after = try_connect(server.port());
    ASSERT_TRUE(after.fd) << after.error << "\n" << printed;
    EXPECT_EQ(raw_request(server.port(), health, 300s).status, 200);
}

}  // namespace
