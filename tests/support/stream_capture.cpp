/*
 * Points descriptor 1 or 2 at an unlinked temporary file with dup2, keeps a dup of the original to
 * put back in the destructor, and reads the caught bytes with pread.
 */
#include "support/stream_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace voxloom::testkit {
namespace {

void flush_stdio() {
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace

StreamCapture::StreamCapture(int fd) : fd_(fd) {
    // Flushing before each dup2 keeps bytes that stdio buffered on the stream they were written
    // to.
    flush_stdio();
    // In the test's own temporary folder (TMPDIR), gone from it at once.
    std::string name = (std::filesystem::temp_directory_path() / "voxloom-capture-XXXXXX").string();
    file_fd_ = ::mkstemp(name.data());
    if (file_fd_ < 0) throw std::runtime_error("mkstemp failed in " + name);
    ::unlink(name.c_str());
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
        // pread reads from offset 0 without moving the file offset, which the redirected
        // descriptor shares and keeps writing at.
        const ssize_t n = ::pread(file_fd_, buffer, sizeof buffer, offset);
        if (n <= 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return content;
}

}  // namespace voxloom::testkit
