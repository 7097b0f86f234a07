#include "voxl/engine/task_progress.h"

#include <cstdio>
#include <string>

#include "voxl/console/console_output.h"

namespace voxl {

void print_progress(bool quiet, std::string_view text, std::optional<std::uint32_t> percent) {
    if (quiet) return;
    std::string out;
    if (!text.empty()) out = stderr_text(text);  // the engine's words: steer no terminal
    else if (percent) out = "\r  progress " + std::to_string(*percent) + "%   ";
    else return;
    (void)std::fwrite(out.data(), 1, out.size(), stderr);  // stderr is unbuffered; a failure is of no use
    (void)std::fflush(stderr);
}

}  // namespace voxl
