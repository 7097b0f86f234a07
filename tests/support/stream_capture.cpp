#include "support/stream_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace voxloom::testkit {
namespace {

void flush_stdio() {
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace

StreamCapture::StreamCapture(int fd) : fd_(fd) {
    flush_stdio();
    char name[] = "/tmp/voxloom-capture-XXXXXX";
    file_fd_ = ::mkstemp(name);
    if (file_fd_ < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(name);
    saved_fd_ = ::dup(fd_);
    if (saved_fd_ < 0 || ::dup2(file_fd_, fd_) < 0) throw std::runtime_error("dup2 failed");
}

StreamCapture::~StreamCapture() {
    flush_stdio();
    ::dup2(saved_fd_, fd_);
    ::close(saved_fd_);
    ::close(file_fd_);
}

std::string StreamCapture::text() const {
    flush_stdio();
    std::string content;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(file_fd_, buffer, sizeof buffer, offset);
        if (n <= 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return content;
}

}  // namespace voxloom::testkit
