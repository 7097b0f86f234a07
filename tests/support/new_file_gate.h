#pragma once
// A race made certain for a file a program makes: something done at the moment a file whose
// name holds a given part is opened in a folder (its creation included), before the program
// gets the file. The test watches the folder for open permission events (fanotify, which
// takes root): the kernel holds every open of a file in the folder back until the watcher
// answers it. At the first such file the watcher acts, then lets the open go on; any other
// open goes on at once. (open_gate.h does the same for a file that is there already.)
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace voxloom::testkit {

class NewFileGate {
public:
    // Watches `folder`: at the first open of a file there whose name holds `part`, `act`
    // runs with that name while the open waits. `act` must open no file in the folder.
    NewFileGate(const std::filesystem::path& folder, std::string part, std::function<void(const std::string&)> act) {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC | O_LARGEFILE);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (fd_ < 0 || stop_ < 0 ||
            ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0)
            return;
        watching_ = true;
        watcher_ = std::thread([this, part = std::move(part), act = std::move(act)] {
            alignas(fanotify_event_metadata) char buffer[4096];
            for (;;) {
                pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
                if (::poll(waits, 2, -1) < 0) continue;
                if (waits[1].revents) return;
                ssize_t n = ::read(fd_, buffer, sizeof buffer);  // FAN_EVENT_NEXT counts it down
                if (n <= 0) continue;
                for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, n);
                     event = FAN_EVENT_NEXT(event, n)) {
                    if (event->fd < 0) continue;
                    if (!acted_ && name_of(event->fd).find(part) != std::string::npos) {
                        act(name_of(event->fd));
                        acted_ = true;
                    }
                    fanotify_response answer{event->fd, FAN_ALLOW};
                    (void)!::write(fd_, &answer, sizeof answer);
                    ::close(event->fd);
                }
            }
        });
    }
    ~NewFileGate() { finish(); }
    NewFileGate(const NewFileGate&) = delete;
    NewFileGate& operator=(const NewFileGate&) = delete;

    bool watching() const { return watching_; }
    // Ends the watch (after the run that was to make the file has ended); opens still
    // waiting go on.
    void finish() {
        if (watcher_.joinable()) {
            const std::uint64_t one = 1;
            (void)!::write(stop_, &one, sizeof one);
            watcher_.join();
        }
        for (int* fd : {&fd_, &stop_})
            if (*fd >= 0) ::close(*fd), *fd = -1;
    }
    bool acted() const { return acted_; }

private:
    // The file name (last component) of the open file `fd`.
    static std::string name_of(int fd) {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    }

    int fd_ = -1;
    int stop_ = -1;
    bool watching_ = false;
    std::atomic<bool> acted_{false};
    std::thread watcher_;
};

}  // namespace voxloom::testkit
