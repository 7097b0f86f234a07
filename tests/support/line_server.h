#pragma once
// A loopback TCP server for tests: accepts connections one at a time on a free port,
// records each request line and answers with whatever the handler returns (raw bytes,
// sent as they are, then the connection is closed).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace voxloom::testkit {

class LineServer {
public:
    // The handler gets the request line (without its line feed) and gives the raw reply.
    using Handler = std::function<std::string(const std::string& request)>;

    explicit LineServer(Handler handler);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::vector<std::string> requests() const;

private:
    void serve();

    Handler handler_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t unused_port();

}  // namespace voxloom::testkit
