#include <cstdio>
#include <string_view>

#include "common/logging.h"
#include "voxl/usage.h"

// The console program. Its commands arrive step by step; until then it answers its
// version and says clearly that a command is not available.
int main(int argc, char** argv) {
    // Standard output carries results only; the shared code's log lines are not shown.
    voxloom::log::set_console(nullptr);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-V" || arg == "--version") {
            std::printf("%s\n", voxl::version_line().c_str());
            return 0;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: voxl <command> [options]\n");
        return 2;
    }
    std::fprintf(stderr, "voxl: error: command '%s' is not available in this build yet\n", argv[1]);
    return 1;
}
