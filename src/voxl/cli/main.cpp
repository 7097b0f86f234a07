#include <exception>
#include <string>
#include <vector>

#include "common/logging.h"
#include "common/process/process.h"
#include "voxl/cli/dispatch.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"

// The console program: parse, dispatch, run one command, end with its exit code.
int main(int argc, char** argv) {
    // Standard output carries results only; the shared code's log lines are not shown.
    voxloom::log::set_console(nullptr);
    // Early, while the program is small (the layer's guardian is a fork of it). From here
    // on SIGPIPE is ignored: a write to a closed standard output fails instead of killing us.
    voxloom::prepare_process_layer();

    int code = voxl::kExitFailure;
    // The one exception filter of the program: nothing a command throws ends it uncontrolled.
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        code = voxl::run_command_line(args);
    } catch (const std::exception& e) {
        voxl::print_error(std::string("internal error: ") + e.what());
        code = voxl::kExitFailure;
    } catch (...) {
        voxl::print_error("internal error");
        code = voxl::kExitFailure;
    }

    // A result that did not arrive is a failure. A reader that went away (`voxl ... | head`)
    // is ended quietly; any other write error is said once.
    if (const auto failure = voxl::finish_stdout()) {
        if (!failure->broken_pipe) voxl::print_error("cannot write to standard output: " + failure->message);
        if (code == voxl::kExitSuccess) code = voxl::kExitFailure;
    }
    return code;
}
