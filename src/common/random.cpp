/*
 * Fills a buffer from getrandom and spells each byte as two lowercase hexadecimal digits, high
 * half first. A request for zero bytes gives an empty string.
 */
#include "common/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace voxloom {

std::string random_hex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        // getrandom may return fewer bytes than asked, so the loop resumes at `filled`; an EINTR
        // only retries.
        const ssize_t n = getrandom(buffer.data() + filled, bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fputs("voxloom: the system random source cannot be read\n", stderr);
            std::abort();
        }
        filled += static_cast<std::size_t>(n);
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : buffer) {
        // For example, byte 0xA7 appends 'a' then '7'.
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

}  // namespace voxloom
