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

#include "common/process/unique_fd.h"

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

// A port on 127.0.0.1 kept bound, never listening, for as long as the object lives: a
// connection to it is refused, and the system gives it to no other socket that asks for a
// free port, so no other test's listener can take it. A program told to listen there can:
// binding with SO_REUSEADDR (as the engines and the translation server do) shares the port
// with a socket that does not listen.
class ReservedPort {
public:
    ReservedPort();
    std::uint16_t port() const { return port_; }

private:
    UniqueFd fd_;
    std::uint16_t port_ = 0;
};

}  // namespace voxloom::testkit
