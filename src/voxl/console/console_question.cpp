/*
 * Reads one answer line a byte at a time and judges whether it means yes.
 */
#include "voxl/console/console_question.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/os_error.h"
#include "common/text.h"

namespace voxl {

bool stdin_is_console() { return ::isatty(STDIN_FILENO) == 1; }

voxloom::Result<std::string> read_answer_line(std::FILE* in) {
    std::string line;
    for (;;) {
        errno = 0;
        const int c = std::fgetc(in);
        if (c == EOF) {
            // errno is cleared before each read so a stale value is not reported; a stream error
            // without errno reports EIO's text.
            if (std::ferror(in)) return voxloom::make_error(voxloom::os_error_text(errno != 0 ? errno : EIO));
            break;
        }
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // A trailing carriage return is dropped, so "y\r\n" still reads as "y".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool is_yes_answer(std::string_view answer) {
    const std::string_view trimmed = voxloom::text::trim(answer);
    return trimmed == "y" || trimmed == "Y";
}

}  // namespace voxl
