// The desktop program `Voxloom`.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/updates/owner_process.h"
#include "common/process/process.h"
#include "shell/restart.h"
#include "shell/shell_app.h"
#include "shell/shell_options.h"

int main(int argc, char** argv) {
    // Started again as the owner of a release tree root updates: that work alone.
    if (const auto helper = voxloom::app::owner_helper_main(argc, argv)) return *helper;
    try {
        voxloom::shell::note_program_path();
        // The process layer's guardian is a fork of this program: fork it while it is small.
        voxloom::prepare_process_layer();
        const std::vector<std::string> args(argv, argv + argc);
        int code = 0;
        {
            voxloom::shell::ShellApp shell(voxloom::shell::parse_shell_options(args));
            code = shell.run(argc, argv);
        }
        // After an installed update: the window, the engine and every child have ended.
        if (voxloom::shell::restart_requested()) {
            const std::string error = voxloom::shell::restart_in_place(args);
            std::fprintf(stderr, "Voxloom: cannot restart after the update: %s\n", error.c_str());
        }
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Voxloom: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Voxloom: unknown error\n");
    }
    return 1;
}
