// The Daxo client: the handshake file, the request's bytes, the reply reader and the
// exchange's limits against a scripted loopback server; the status cases and the service
// start against the fake Daxo of tests/fixtures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "app/companions/daxo_actions.h"
#include "app/companions/daxo_handshake.h"
#include "app/companions/daxo_http.h"
#include "app/companions/daxo_status.h"
#include "common/text.h"
#include "support/eventually.h"
#include "support/foreign_listener.h"
#include "support/line_server.h"
#include "support/test_env.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

const std::string kToken = "0123456789abcdef";

// One scripted HTTP exchange per connection: the whole request is read (head and the
// announced body), recorded, and answered with `reply`'s bytes; with `hold` the
// connection is kept open unanswered until the server ends.
class ScriptedHttp {
public:
    // The address is value-initialised, so its port is 0 and the kernel picks a free loopback
    // port. getsockname reads that port back. The serving thread starts last, so fd_ and port_ are
    // already set when serve() runs.
    explicit ScriptedHttp(std::string reply, bool hold = false) : reply_(std::move(reply)), hold_(hold) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters. stopping_ is set first so both the poll loop and a held connection's
    // sleep loop see it. shutdown wakes any pending poll. join comes before close, so the thread
    // never touches a closed descriptor.
    ~ScriptedHttp() {
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::uint16_t port() const { return port_; }
    // Returns a copy taken under the lock, because the serving thread may append to the list at
    // the same moment.
    std::vector<std::string> requests() {
        std::lock_guard guard(mutex_);
        return requests_;
    }

private:
    // Serves one connection at a time. The 50 ms poll timeout means stopping_ is checked at least
    // that often even when no client connects.
    void serve() {
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            // wanted stays npos until the blank line after the head arrives; then it becomes the
            // head's length plus the announced body length. For example, a head whose separator
            // starts at index 100 with "Content-Length: 16" gives 100 + 4 + 16 = 120 bytes.
            // Reading also stops at end of stream or on an error.
            std::size_t wanted = std::string::npos;
            while (wanted == std::string::npos || request.size() < wanted) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
                const std::size_t head_end = request.find("\r\n\r\n");
                if (wanted == std::string::npos && head_end != std::string::npos) {
                    const std::size_t at = request.find("Content-Length: ");
                    // The offset of 16 skips the 16 characters of "Content-Length: ", and stoul
                    // stops at the following "\r". A request without that header is taken to have
                    // no body.
                    const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                    wanted = head_end + 4 + length;
                }
            }
            {
                std::lock_guard guard(mutex_);
                requests_.push_back(request);
            }
            // With hold set, no reply is ever sent, so the client's read timeout is what ends the
            // exchange.
            if (hold_) {
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                // send may write only part of the buffer, so it loops. MSG_NOSIGNAL keeps a client
                // that has already closed from raising SIGPIPE in the test process.
                for (std::size_t sent = 0; sent < reply_.size();) {
                    const ssize_t n = ::send(client, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
            }
            ::close(client);
        }
    }

    std::string reply_;
    bool hold_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    // Atomic because the test thread writes it and the serving thread reads it. requests_ below is
    // guarded by mutex_ for the same reason.
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Builds a raw reply with one Content-Type header and no Content-Length, so the body runs until
// the connection closes.
std::string http(const std::string& status_line, const std::string& body) {
    return status_line + "\r\nContent-Type: application/json\r\n\r\n" + body;
}

// Every handshake in these cases carries the 16-byte kToken and version "1.0"; only the port
// differs.
DaxoHandshake handshake_for(std::uint16_t port) { return DaxoHandshake{kToken, "1.0", port}; }

// The table shows the rules the parse keeps. The port must be a JSON integer from 1 to 65535;
// 80.0, 8e1, "80", 0, -1 and 65536 are all refused. The token must be a string of at least 16
// bytes, counted in bytes, not characters. The top level must be an object with no byte-order
// mark. A version that is not a string is read as empty.
TEST(daxo_handshake, keeps_only_a_valid_port_and_token) {
    struct Case {
        const char* text;
        bool valid;
        std::uint16_t port;
        const char* version;
    };
    const Case cases[] = {
        {R"({"port": 65535, "token": "0123456789abcdef", "version": "2.1"})", true, 65535, "2.1"},
        {R"({"port": 1, "token": "0123456789abcdef"})", true, 1, ""},
        {R"({"port": 80, "token": "0123456789abcdef", "version": 3})", true, 80, ""},
        {R"({"port": 80, "token": "一二三四五六"})", true, 80, ""},  // 18 bytes, six characters
        {R"({"port": 80, "token": "0123456789abcde"})", false, 0, ""},  // 15 bytes
        {R"({"port": 0, "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": 65536, "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": -1, "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": 80.0, "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": 8e1, "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": "80", "token": "0123456789abcdef"})", false, 0, ""},
        {R"({"port": 80, "token": 1234567890123456789})", false, 0, ""},
        {R"({"token": "0123456789abcdef"})", false, 0, ""},
        {R"([80, "0123456789abcdef"])", false, 0, ""},
        {"\xEF\xBB\xBF{\"port\": 80, \"token\": \"0123456789abcdef\"}", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Ports and versions are compared only for inputs that should parse; the token is checked
        // in the file-reading case below.
        const auto parsed = parse_daxo_handshake(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->version, c.version);
    }
}

// FakeHome gives the case its own config folder. The handshake is then read from
// com.daxo.desktop/explain.json in it, and nothing is read before that file exists.
TEST(daxo_handshake, is_read_from_the_daxo_config_folder) {
    testkit::FakeHome home;
    EXPECT_FALSE(read_daxo_handshake());
    const fs::path file = home.config() / "com.daxo.desktop/explain.json";
    testkit::write_file(file, R"({"port": 4242, "token": "0123456789abcdef", "version": "1.2"})");
    auto read = read_daxo_handshake();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->port, 4242);
    EXPECT_EQ(read->token, kToken);
    testkit::write_file(file, "{\"port\": 4242, \"token\": \"0123456789abcd\xff\"}");
    EXPECT_FALSE(read_daxo_handshake());  // not UTF-8
}

// The request is fixed byte for byte. With no body, Content-Length is 0 and no body follows. With
// a body, the JSON is compact and its length is counted in bytes: {"termId":"词"} is 13 ASCII bytes
// plus 3 for the one CJK character, 16 in all.
TEST(daxo_request, has_exactly_these_lines) {
    const DaxoHandshake handshake = handshake_for(9);
    EXPECT_EQ(compose_daxo_request(handshake, "GET", "/v1/health", std::nullopt),
              "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Daxo-Token: 0123456789abcdef\r\n"
              "Content-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(compose_daxo_request(handshake, "POST", "/v1/open", Json{{"termId", "词"}}),
              "POST /v1/open HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Daxo-Token: 0123456789abcdef\r\n"
              "Content-Type: application/json\r\nContent-Length: 16\r\nConnection: close\r\n\r\n"
              "{\"termId\":\"词\"}");
}

// The cases trace the reply rules. A 200 body is parsed and dumped compactly, and a "+200" status
// is accepted. Otherwise the answer becomes an error object with ok false and the status. Its kind
// and message come from the body when they are strings; else kind is "http" with a default
// message. A 401 maps to kind "auth" with no status. An empty or double body, a bad status line, a
// code above the range, or no blank line after the head gives an error text.
TEST(daxo_reply, parses_status_and_body) {
    struct Case {
        std::string raw;
        const char* json;   // the answer, or nullptr for an error text
        const char* error;  // the error text (prefix) when json is nullptr
    };
    const Case cases[] = {
        {http("HTTP/1.1 200 OK", R"({"ok": true})"), R"({"ok":true})", nullptr},
        {http("HTTP/1.1 200 OK", "[1, 2]"), "[1,2]", nullptr},
        {http("HTTP/1.1 +200 OK", " \"text\" \n"), "\"text\"", nullptr},
        {http("HTTP/1.1 404 Not Found", R"({"message": "no path"})"),
         R"({"kind":"http","message":"no path","ok":false,"status":404})", nullptr},
        {http("HTTP/1.1 500 Oops", R"({"kind": "upstream", "message": "model down"})"),
         R"({"kind":"upstream","message":"model down","ok":false,"status":500})", nullptr},
        {http("HTTP/1.1 500 Oops", "[1]"), R"({"kind":"http","message":"Daxo 返回了错误","ok":false,"status":500})",
         nullptr},
        {http("HTTP/1.1 202 Accepted", R"({"kind": 5})"),
         R"({"kind":"http","message":"Daxo 返回了错误","ok":false,"status":202})", nullptr},
        {http("HTTP/1.1 401 Unauthorized", R"({"kind": "token", "message": "bad"})"),
         R"({"kind":"auth","message":"Daxo 的 token 不对（可能刚重启过），再试一次","ok":false})", nullptr},
        {http("HTTP/1.1 401 Unauthorized", ""), nullptr, "响应不是 JSON："},
        {http("HTTP/1.1 204 No Content", ""), nullptr, "响应不是 JSON："},
        {http("HTTP/1.1 200 OK", "{} {}"), nullptr, "响应不是 JSON："},
        {"HTTP/1.1\r\nX-A: b\r\n\r\n{}", nullptr, "响应状态行不合法"},
        {"HTTP/1.1 99999 Big\r\n\r\n{}", nullptr, "响应状态行不合法"},
        {"HTTP/1.1 200 OK\r\n{}", nullptr, "响应没有头体分隔"},
        {"\r\n\r", nullptr, "响应没有头体分隔"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const Result<Json> parsed = parse_daxo_response(c.raw);
        if (c.json) {
            ASSERT_TRUE(parsed.ok()) << parsed.error();
            EXPECT_EQ(parsed.value().dump(), c.json);
        } else {
            ASSERT_FALSE(parsed.ok()) << parsed.value().dump();
            // rfind with start 0 can only match at the very beginning, so this checks that the
            // error text starts with the expected prefix.
            EXPECT_EQ(parsed.error().rfind(c.error, 0), 0u) << parsed.error();
            // The not-JSON error must carry more text after its prefix, not the bare prefix alone.
            if (std::string(c.error) == "响应不是 JSON：") {
                EXPECT_GT(parsed.error().size(), std::string(c.error).size());
            }
        }
    }
}

// A full exchange against the scripted server: the bytes it records must equal what
// compose_daxo_request builds, and the reply is read until the server closes.
TEST(daxo_exchange, sends_the_request_and_reads_to_the_end) {
    ScriptedHttp server(http("HTTP/1.1 200 OK", R"({"ok": true, "protocol": 1})"));
    auto reply = daxo_http_request(handshake_for(server.port()), "POST", "/v1/save", Json{{"term", "x"}},
                                   std::chrono::seconds(2));
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply.value(), (Json{{"ok", true}, {"protocol", 1}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], compose_daxo_request(handshake_for(server.port()), "POST", "/v1/save",
                                                         Json{{"term", "x"}}));
}

// Probes the cap at its boundary: a reply of exactly kDaxoMaxReplyBytes bytes is read, and one
// byte more is refused with the too-large error.
TEST(daxo_exchange, caps_the_reply_at_64_kib) {
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    for (const std::size_t total : {kDaxoMaxReplyBytes, kDaxoMaxReplyBytes + 1}) {
        SCOPED_TRACE(total);
        // A JSON string that fills the reply to exactly `total` bytes.
        const std::string body = "\"" + std::string(total - head.size() - 2, 'x') + "\"";
        ScriptedHttp server(head + body);
        auto reply = daxo_http_request(handshake_for(server.port()), "GET", "/v1/health", std::nullopt,
                                       std::chrono::seconds(2));
        if (total == kDaxoMaxReplyBytes) {
            ASSERT_TRUE(reply.ok()) << reply.error();
            // The decoded string keeps every x, so nothing was cut off at the cap.
            EXPECT_EQ(reply.value().get<std::string>().size(), total - head.size() - 2);
        } else {
            ASSERT_FALSE(reply.ok());
            EXPECT_EQ(reply.error(), "Daxo 响应过大");
        }
    }
}

// Each failure names its stage. A server that accepts but never answers yields an error starting
// "read: ", after roughly the full 1 s timeout (at least 900 ms). A port with no listener yields
// one starting "connect: ".
TEST(daxo_exchange, failures_name_the_stage) {
    {
        ScriptedHttp silent("", /*hold=*/true);
        const auto started = std::chrono::steady_clock::now();
        auto reply = daxo_http_request(handshake_for(silent.port()), "GET", "/v1/health", std::nullopt,
                                       std::chrono::seconds(1));
        ASSERT_FALSE(reply.ok());
        EXPECT_EQ(reply.error().rfind("read: ", 0), 0u) << reply.error();
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    }
    const testkit::ReservedPort nothing_listens;  // bound, never listening: connections are refused
    auto refused = daxo_http_request(handshake_for(nothing_listens.port()), "GET", "/v1/health", std::nullopt,
                                     std::chrono::seconds(1));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().rfind("connect: ", 0), 0u) << refused.error();
}

TEST(daxo_explain, cuts_the_selection_at_2000_characters) {
    struct Case {
        std::string selection;
        std::size_t chars;
        bool truncated;
    };
    std::string astral;
    for (int i = 0; i < 2001; ++i) astral += "\U0001F600";
    const Case cases[] = {
        {"\u3000 \t word \n", 4, false},
        {std::string(2000, 'a'), 2000, false},
        {"  " + std::string(2001, 'a') + "  ", 2000, true},
        {astral, 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.substr(0, 20));
        const ExplainText cut = explain_text_of(c.selection);
        EXPECT_EQ(text::char_count(cut.text), c.chars);
        EXPECT_EQ(cut.truncated, c.truncated);
    }
    // Fields that ExplainRequest leaves unset get these body defaults: mode auto, lang zh,
    // allowCloud true and an empty context.
    EXPECT_EQ(explain_body(ExplainRequest{"x"}, "x"),
              (Json{{"text", "x"}, {"mode", "auto"}, {"lang", "zh"}, {"allowCloud", true}, {"context", ""}}));
}

// Empty, whitespace-only and U+3000-only selections all return the bad_request answer before any
// handshake is read or any port is contacted.
TEST(daxo_explain, a_blank_selection_asks_nobody) {
    testkit::FakeHome home;
    for (const char* blank : {"", "  \t\n", "\u3000\u3000"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(explain_with_daxo(ExplainRequest{blank}),
                  (Json{{"ok", false}, {"kind", "bad_request"}, {"message", "没有要解释的文字"}}));
    }
}

// The fake Daxo of tests/fixtures copied into a fake home as the program Voxloom finds.
class FakeDaxoTest : public ::testing::Test {
protected:
    // Unsetting VOXLOOM_DAXO_EXE, and pointing XDG_DATA_DIRS at a folder that does not exist,
    // leaves discovery only the fake home to search. The lifeline file's path reaches the fake
    // through FAKE_DAXO_LIFELINE.
    void SetUp() override {
        home_.env().unset("VOXLOOM_DAXO_EXE");
        home_.env().set("XDG_DATA_DIRS", (home_.home() / "no-system-data").string());
        // Every fake this case starts lives only while this file does.
        testkit::write_file(lifeline(), "");
        home_.env().set("FAKE_DAXO_LIFELINE", lifeline().string());
    }
    void TearDown() override {
        // Every fake started (detached, so not ours to reap) is ended here; one that starts
        // later, or that this misses, finds its lifeline gone and ends by itself, even if a
        // folder of its home's name is made again.
        fs::remove(lifeline());
        // Each start of the fake appends one JSON line to starts.jsonl. Every pid listed there is
        // killed. Lines that fail to parse or have no pid are skipped.
        std::ifstream starts(home_.config() / "com.daxo.desktop/starts.jsonl");
        std::string line;
        while (std::getline(starts, line)) {
            auto entry = json::parse(line);
            if (entry && entry->contains("pid")) ::kill((*entry)["pid"].get<pid_t>(), SIGKILL);
        }
    }
    // Copies fake_daxo.py from the source tree and marks it executable. The stripped variant
    // erases every occurrence of "/v1/" and "health", and daxo_exe_supports_service then refuses
    // it.
    fs::path install(const fs::path& where, bool with_service = true) {
        std::string script = testkit::read_file(fs::path(VOXLOOM_SOURCE_DIR) / "tests/fixtures/fake_daxo.py");
        if (!with_service) {
            // An old Daxo: the same program without the texts of the service.
            for (const std::string word : {"/v1/", "health"})
                for (std::size_t at; (at = script.find(word)) != std::string::npos;) script.erase(at, word.size());
        }
        testkit::write_file(where, script);
        ::chmod(where.c_str(), 0755);
        return where;
    }
    // The fake reads this file from its config folder to pick its behaviour, such as never_ready
    // or old_health below.
    void scenario(const std::string& name) {
        testkit::write_file(home_.config() / "com.daxo.desktop/scenario", name);
    }

    // The lifeline is kept in its own temporary folder, apart from the fake home, so removing it
    // does not depend on the home.
    fs::path lifeline() const { return lifeline_folder_.path() / "fake daxo lives"; }

    // Members are destroyed in reverse order, so home_ goes before lifeline_folder_.
    testkit::TempDir lifeline_folder_;
    testkit::FakeHome home_;
};

// The discovery order, step by step. An empty home finds nothing, and a desktop entry's TryExec is
// then found. A program under opt/Daxo beats that entry, and one under the user data folder beats
// the opt one. A folder, or a file never made executable, is skipped. VOXLOOM_DAXO_EXE wins when
// it names an existing program and is ignored when it names a missing one.
TEST_F(FakeDaxoTest, discovery_takes_the_first_regular_executable) {
    CompanionRoots roots;
    roots.user_programs = home_.data();
    roots.system_programs = home_.home() / "opt";
    roots.application_dirs = {home_.data() / "applications"};
    EXPECT_FALSE(find_daxo_exe(roots));

    // A desktop entry whose TryExec names the program.
    const fs::path elsewhere = install(home_.home() / "apps/daxo-bin");
    testkit::write_file(home_.data() / "applications/daxo.desktop",
                        "[Desktop Entry]\nName=Daxo\nTryExec=" + elsewhere.string() + "\nExec=/bin/false %u\n");
    EXPECT_EQ(find_daxo_exe(roots), elsewhere);

    const fs::path system = install(home_.home() / "opt/Daxo/daxo-desktop");
    EXPECT_EQ(find_daxo_exe(roots), system);
    // A folder of that name does not count, nor a file that may not be executed.
    fs::create_directories(home_.data() / "Daxo/Daxo");
    testkit::write_file(home_.data() / "Daxo/daxo-desktop", "#!/bin/sh\n");
    EXPECT_EQ(find_daxo_exe(roots), system);
    const fs::path user = install(home_.data() / "Daxo/daxo");
    EXPECT_EQ(find_daxo_exe(roots), user);

    home_.env().set("VOXLOOM_DAXO_EXE", (home_.home() / "missing").string());
    EXPECT_EQ(find_daxo_exe(roots), user);
    home_.env().set("VOXLOOM_DAXO_EXE", elsewhere.string());
    EXPECT_EQ(find_daxo_exe(roots), elsewhere);
}

// The support check follows the program's bytes: true for the full fake, false for the stripped
// copy and for a path with no file.
TEST_F(FakeDaxoTest, the_service_test_reads_the_program_bytes) {
    EXPECT_TRUE(daxo_exe_supports_service(install(home_.home() / "new")));
    EXPECT_FALSE(daxo_exe_supports_service(install(home_.home() / "old", false)));
    EXPECT_FALSE(daxo_exe_supports_service(home_.home() / "missing"));
}

// A full sequence. With nothing installed, the reason is not_installed. After install, the program
// is found but not running. Starting it passes "--service" and a wv2-service path under the config
// folder, and returns spawned with the fake's version and terms. A second call finds it ready and
// spawns nothing. The old_health scenario makes a running fake report old_version.
TEST_F(FakeDaxoTest, status_and_start_of_the_service) {
    EXPECT_EQ(ensure_daxo_service({3, std::chrono::milliseconds(10)}),
              (Json{{"installed", false}, {"running", false}, {"ready", false}, {"reason", "not_installed"},
                    {"message", "没有检测到 Daxo"}}));

    const fs::path exe = install(home_.data() / "Daxo/Daxo");
    Json status = daxo_status();
    EXPECT_EQ(status["reason"], "not_running");
    EXPECT_EQ(status["service_supported"], true);
    EXPECT_EQ(status["exe"], exe.string());

    Json started = ensure_daxo_service();
    EXPECT_EQ(started["ready"], true) << started.dump();
    EXPECT_EQ(started["spawned"], true);
    EXPECT_EQ(started["version"], "9.9.9-fake");
    EXPECT_EQ(started["terms"], 7);
    const std::string starts = testkit::read_file(home_.config() / "com.daxo.desktop/starts.jsonl");
    EXPECT_NE(starts.find("\"argv\": [\"--service\"]"), std::string::npos) << starts;
    EXPECT_NE(starts.find((home_.config() / "com.daxo.desktop/wv2-service").string()), std::string::npos) << starts;

    // Ready already: answered unchanged, nothing started.
    Json again = ensure_daxo_service();
    EXPECT_EQ(again.count("spawned"), 0u);
    EXPECT_EQ(again["reason"], "ok");

    scenario("old_health");
    status = daxo_status();
    EXPECT_EQ(status, (Json{{"installed", true}, {"running", true}, {"ready", false}, {"reason", "old_version"},
                            {"version", "9.9.9-fake"}, {"message", "Daxo 版本偏旧，升级后才能用「问 Daxo」"}}));
}

// A port listened on by another local user's process is reported as not running with a message
// naming that port, and nothing, not even the token, is sent to it. A handshake whose port has no
// listener is reported as stale_handshake instead.
TEST_F(FakeDaxoTest, a_port_held_by_another_user_is_named_as_such) {
    if (auto why = testkit::foreign_listener_unavailable()) GTEST_SKIP() << *why;
    testkit::ForeignListener foreign;
    ASSERT_EQ(foreign.error(), "");
    install(home_.data() / "Daxo/Daxo");
    testkit::write_file(home_.config() / "com.daxo.desktop/explain.json",
                        R"({"port": )" + std::to_string(foreign.port()) + R"(, "token": "0123456789abcdef"})");
    const Json status = daxo_status();
    EXPECT_EQ(status["ready"], false);
    EXPECT_EQ(status["reason"], "not_running");
    EXPECT_EQ(status["message"], "和 Daxo 通信失败：Daxo 的端口 " + std::to_string(foreign.port()) +
                                     " 被本机另一个用户的程序占用（没有向它发送任何内容）。重新打开 Daxo 再试");
    EXPECT_EQ(foreign.received(), "");  // the token least of all
    // A handshake left behind, with nobody at its port, is still a stale one.
    testkit::write_file(home_.config() / "com.daxo.desktop/explain.json",
                        R"({"port": 1, "token": "0123456789abcdef"})");
    EXPECT_EQ(daxo_status()["reason"], "stale_handshake");
}

// When the started program never answers, the result still records spawned and installed, with
// running false and the timeout reason.
TEST_F(FakeDaxoTest, a_service_that_never_comes_up_is_a_spawn_timeout) {
    install(home_.data() / "Daxo/Daxo");
    scenario("never_ready");
    Json status = ensure_daxo_service({5, std::chrono::milliseconds(20)});
    EXPECT_EQ(status["reason"], "spawn_timeout");
    EXPECT_EQ(status["message"], "Daxo 没能启动解释服务");
    EXPECT_EQ(status["spawned"], true);
    EXPECT_EQ(status["installed"], true);
    EXPECT_EQ(status["running"], false);
}

// Whether the process `pid` still runs (a zombie has ended).
bool still_running(pid_t pid) {
    // In /proc/<pid>/stat the state letter sits two characters after the last ')'. rfind is used
    // because the command name itself may contain ')'. State Z (zombie) or X (dead), or text too
    // short to hold a state, counts as ended.
    const std::string stat = testkit::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z' &&
           stat[name_end + 2] != 'X';
}

// On a busy machine the fake may start only after its case gave up waiting and its home
// is gone, or its case may end while it serves: either way it ends by itself and nothing
// is left listening. The program started is held at a gate until the moment under test.
TEST_F(FakeDaxoTest, a_fake_whose_case_has_ended_ends_by_itself) {
    // gate outlives every FakeHome of this case. The wrapper writes its pid there, waits for the
    // open file, and exits if the gate folder disappears.
    testkit::TempDir gate;
    const fs::path fake = install(gate / "fake_daxo.py");
    // Round false removes the home while the wrapper still waits at the gate. Round true opens the
    // gate first, so the fake is serving when its home goes.
    for (const bool serving : {false, true}) {
        SCOPED_TRACE(serving ? "home removed while the fake serves" : "home removed before the fake starts");
        // Clears the previous round's gate files, so the pid read below belongs to this round's
        // program.
        fs::remove(gate / "pid");
        fs::remove(gate / "open");
        // Held in an optional so that reset() can remove this home in the middle of the round,
        // while the fixture's own home_ stays.
        std::optional<testkit::FakeHome> home(std::in_place);
        home->env().unset("VOXLOOM_DAXO_EXE");
        // The wrapper uses exec, so the pid it records is also the pid of the fake it becomes,
        // which still_running then follows.
        const fs::path exe = home->data() / "Daxo/Daxo";
        // A Daxo with the background service (the comment line holds its texts) that
        // waits at the gate, then becomes the fake.
        testkit::write_file(exe, "#!/bin/sh\n# explain.json /v1/ health\necho $$ > '" + (gate / "pid").string() +
                                     "'\nwhile [ ! -e '" + (gate / "open").string() + "' ]; do\n  [ -d '" +
                                     gate.path().string() + "' ] || exit 0\n  sleep 0.05\ndone\nexec '" +
                                     fake.string() + "' \"$@\"\n");
        ::chmod(exe.c_str(), 0755);
        if (serving) {
            testkit::write_file(gate / "open", "");
            ASSERT_EQ(ensure_daxo_service()["ready"], true);
        } else {
            // With the gate closed the program never becomes ready, so the short waits end in
            // spawn_timeout while the wrapper is still held.
            testkit::write_file(home->config() / "com.daxo.desktop/scenario", "never_ready");
            EXPECT_EQ(ensure_daxo_service({5, std::chrono::milliseconds(20)})["reason"], "spawn_timeout");
        }
        ASSERT_TRUE(testkit::eventually([&] { return !testkit::read_file(gate / "pid").empty(); },
                                        std::chrono::seconds(60)));
        // Read only after eventually has seen a non-empty pid file.
        const pid_t pid = std::stoi(testkit::read_file(gate / "pid"));
        const fs::path removed = home->home();
        home.reset();
        // Opening the gate after the home is gone lets a waiting fake start without its home,
        // which it must notice and then end.
        testkit::write_file(gate / "open", "");
        const bool ended = testkit::eventually([&] { return !still_running(pid); }, std::chrono::seconds(60));
        // A process still alive after the wait is killed here, so it cannot leak into later cases.
        if (!ended) ::kill(pid, SIGKILL);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(fs::exists(removed));  // nor made again
    }
}

TEST_F(FakeDaxoTest, an_old_program_is_not_started) {
    install(home_.data() / "Daxo/Daxo", false);
    Json status = ensure_daxo_service();
    EXPECT_EQ(status["reason"], "old_version");
    EXPECT_EQ(status["service_supported"], false);
    EXPECT_FALSE(fs::exists(home_.config() / "com.daxo.desktop/starts.jsonl"));
}

// Two concurrent ensure_daxo_service calls both end ready, but starts.jsonl holds exactly one
// line, so only one program was started.
TEST_F(FakeDaxoTest, one_service_start_at_a_time) {
    install(home_.data() / "Daxo/Daxo");
    Json first, second;
    std::thread other([&] { first = ensure_daxo_service(); });
    second = ensure_daxo_service();
    other.join();
    EXPECT_EQ(first["ready"], true);
    EXPECT_EQ(second["ready"], true);
    const std::string starts = testkit::read_file(home_.config() / "com.daxo.desktop/starts.jsonl");
    EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
}

}  // namespace
}  // namespace voxloom::app
