#include "shell/restart.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/engine_paths.h"
#include "common/os_error.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

std::atomic<bool> g_restart{false};

// The program's path as it was at start: after an update the folder holds the new
// program under the same name, while /proc/self/exe follows the running program's file
// into the folder the old tree was moved to.
const std::string& program_path() {
    static const std::string path = [] {
        const auto& folder = engine::program_dir_at_start();
        return folder ? (*folder / "Voxloom").string() : std::string();
    }();
    return path;
}

}  // namespace

void note_program_path() { (void)program_path(); }

void request_restart() {
    g_restart = true;
    // Asked from an update's command thread: the application quits from the main loop.
    ui_thread().post([] {
        if (GApplication* application = g_application_get_default()) g_application_quit(application);
    });
}

bool restart_requested() { return g_restart; }

std::string restart_in_place(const std::vector<std::string>& args) {
    const std::string& program = program_path();
    if (program.empty()) return "the program's own path cannot be read";
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return os_error_text(errno);
}

}  // namespace voxloom::shell
