#pragma once
// Catches what the code under test writes to standard output or standard error (the
// descriptor itself, so stdio, iostreams and plain write() are all caught).
#include <string>

namespace voxloom::testkit {

class StreamCapture {
public:
    // `fd` is 1 (standard output) or 2 (standard error); it goes to a temporary file until
    // the capture ends.
    explicit StreamCapture(int fd);
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    // Everything written so far.
    std::string text() const;

private:
    int fd_;
    int saved_fd_ = -1;
    int file_fd_ = -1;
};

}  // namespace voxloom::testkit
