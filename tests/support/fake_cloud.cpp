/*
 * Runs the Python fake cloud service as a child on a port the system picks, and talks plain HTTP
 * to it over loopback. The constructor reads the port from the child's first output line. exchange
 * sends one request and keeps the reply body, and requests() and reset() are built on it. The
 * destructor stops the child's process group.
 */
#include "support/fake_cloud.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

#include "common/process/process.h"
#include "support/test_env.h"

namespace voxloom::testkit {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// The first line the child prints, within the time limit.
std::string first_line(int fd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    // A read may bring part of a line or more than one, so chunks are gathered until a line feed
    // is in; only the text before the first one is returned.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("fake cloud service printed no port in time");
        pollfd waiting{fd, POLLIN, 0};
        // A poll that times out or fails loops back to the deadline check, which throws once the
        // time is used up.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) throw std::runtime_error("fake cloud service ended before it printed its port");
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

}  // namespace

FakeCloud::FakeCloud(double slow_seconds) {
    ChildCommand command;
    command.program = kPython;
    // Port 0 makes the service pick a free port, which it prints as its first line.
    command.args = {std::string(VOXLOOM_SOURCE_DIR) + "/tests/support/fake_cloud_service.py", "--port", "0",
                    "--slow-seconds", std::to_string(slow_seconds)};
    SpawnOptions options;
    options.stderr_mode = OutputMode::Inherit;
    auto started = spawn_child(command, options);
    if (!started) throw std::runtime_error(started.error());
    child_ = started.value();
    UniqueFd out = child_->take_stdout();
    try {
        // std::stoi throws on a line without a number; that, like a missing line, kills and reaps
        // the child's group before the exception goes on.
        port_ = static_cast<std::uint16_t>(std::stoi(first_line(out.get(), std::chrono::seconds(20))));
    } catch (...) {
        child_->kill_group(SIGKILL);
        child_->wait();
        throw;
    }
}

FakeCloud::~FakeCloud() {
    child_->kill_group(SIGTERM);
    // SIGTERM gets five seconds; a child still running then gets SIGKILL and is reaped.
    if (!child_->wait_for(std::chrono::seconds(5))) {
        child_->kill_group(SIGKILL);
        child_->wait();
    }
}

std::string FakeCloud::base(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(port_) + prefix + "/v1";
}

std::string FakeCloud::exchange(const std::string& method, const std::string& path) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // HTTP/1.0 lets the service close the connection after answering, so the receive loop ends
        // at end of file with the whole reply.
        const std::string request = method + " " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[65536];
            ssize_t got;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    const auto body = answer.find("\r\n\r\n");
    // A failed connect or send leaves the answer empty, with no header end, so it throws here too.
    if (body == std::string::npos) throw std::runtime_error("fake cloud service did not answer " + path);
    return answer.substr(body + 4);
}

Json FakeCloud::requests() const {
    auto parsed = json::parse(exchange("GET", "/_fixture/requests"));
    if (!parsed) throw std::runtime_error("fake cloud service's request list is not JSON");
    return *parsed;
}

void FakeCloud::reset() const { (void)exchange("POST", "/_fixture/reset"); }

void use_test_relay(EnvGuard& env, const std::string& relay_base) {
    env.set("VOXLOOM_TEST_RELAY_BASE", relay_base);
    // After these are unset, the relay base is the only cloud setting left in the guarded
    // environment.
    for (const char* name : {"VOXLOOM_CLOUD_BASE", "VOXLOOM_CLOUD_KEY", "VOXLOOM_CLOUD_KEY_FILE", "VOXLOOM_CLOUD_MODEL",
                             "VOXLOOM_CLOUD_DEVICE_ID", "VOXLOOM_CLOUD_TIMEOUT_S"})
        env.unset(name);
}

}  // namespace voxloom::testkit
