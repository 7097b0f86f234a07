#pragma once
// A race made certain: something done to a folder at the moment a program first opens a
// file in it, before the program gets on. The test holds a write lease on the file (root
// may take one on any file): the kernel holds the other process's open back until the
// lease is let go (or, after /proc/sys/fs/lease-break-time, 45 s by default, breaks it).
// While the open waits, the test acts; then the open goes on.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace voxloom::testkit {

class OpenGate {
public:
    // Takes the lease on `file`, which no other process may hold open, and starts watching:
    // at the first open of it by another process, `act` runs, then the open goes on. A run
    // that never opens it leaves `act` undone (acted() says whether it ran).
    OpenGate(const std::filesystem::path& file, std::function<void()> act) {
        ::signal(SIGIO, SIG_IGN);  // the lease's break is told by SIGIO, whose default ends the process
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 || ::fcntl(fd_, F_SETLEASE, F_WRLCK) != 0) return;
        leased_ = true;
        watcher_ = std::thread([this, act = std::move(act)] {
            // A broken lease reads as the kind it is being taken down to.
            while (!done_ && ::fcntl(fd_, F_GETLEASE) == F_WRLCK)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!done_) {
                act();
                acted_ = true;
            }
            (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
        });
    }
    ~OpenGate() { finish(); }
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    bool leased() const { return leased_; }
    // Ends the watch (after the run that was to open the file has ended).
    void finish() {
        done_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool acted() const { return acted_; }

private:
    int fd_ = -1;
    bool leased_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> acted_{false};
    std::thread watcher_;
};

}  // namespace voxloom::testkit
