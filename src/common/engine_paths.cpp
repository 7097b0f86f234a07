#include "common/engine_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <system_error>

#include "common/cloud_settings.h"
#include "common/config.h"
#include "common/env.h"
#include "common/known_folders.h"
#include "common/process/running_programs.h"
#include "common/network_settings.h"
#include "common/text.h"

namespace voxloom::engine {
namespace {

bool entry_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) && !ec;
}

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// python_embedded/lib/python3.X/site-packages, when there is one.
std::optional<fs::path> embedded_site_packages(const fs::path& embedded_root) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(embedded_root / "lib", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("python3", 0) == 0 && fs::is_directory(it->path() / "site-packages", ec))
            return it->path() / "site-packages";
    }
    return std::nullopt;
}

// The folder of the program's file as /proc names it now.
std::optional<fs::path> exe_folder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path();
}

}  // namespace

std::optional<fs::path> program_dir() {
    auto folder = exe_folder();
    // A folder removed all the same (its link then ends in " (deleted)"): the folder the
    // program was started from is the best guess left.
    std::error_code ec;
    if (folder && !fs::is_directory(*folder, ec) && program_dir_at_start()) return program_dir_at_start();
    return folder;
}

const std::optional<fs::path>& program_dir_at_start() {
    // Never destroyed: a thread that starts the engine while the program ends may still ask.
    static const auto& folder = *new std::optional<fs::path>(exe_folder());
    return folder;
}

namespace {
// The folder the program started from, held from then on: locked, so that an update does
// not remove the tree while the program still runs from it, and open (-1 when it could not
// be), for the paths its children are given.
int start_folder_fd() {
    static const int fd = [] {
        const auto& folder = program_dir_at_start();
        if (!folder) return -1;
        hold_folder_while_running(*folder);
        return ::open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }();
    return fd;
}

// Taken while the program loads, before any thread or update runs.
[[maybe_unused]] const bool g_start_folder_held = start_folder_fd() >= 0;
}  // namespace

std::optional<fs::path> held_program_dir() {
    const int fd = start_folder_fd();
    if (fd < 0) return std::nullopt;
    // Named through this process, not /proc/self: the name means the same folder to a child.
    const fs::path held = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    // A /proc of another process namespace would show other processes there.
    struct stat through {}, open_one {};
    if (::stat(held.c_str(), &through) != 0 || ::fstat(fd, &open_one) != 0 || through.st_dev != open_one.st_dev ||
        through.st_ino != open_one.st_ino)
        return std::nullopt;
    return held;
}

fs::path engine_dir() {
    if (auto held = held_program_dir(); held && entry_exists(*held / "engine" / "engine_server.py"))
        return *held / "engine";
    return named_engine_dir();
}

fs::path named_engine_dir() { return engine_dir_beside(program_dir()); }

fs::path engine_dir_beside(const std::optional<fs::path>& program_folder) {
    if (program_folder && entry_exists(*program_folder / "engine" / "engine_server.py"))
        return *program_folder / "engine";
    if (auto value = env::get("VOXLOOM_ENGINE_DIR")) return fs::path(*value);
    if (auto roaming = folders::roaming_data()) return *roaming / folders::kAppId / "engine";
    return fs::path("engine");
}

std::string with_shown_paths(std::string_view text) {
    const auto held = held_program_dir();
    const auto named = held ? program_dir() : std::nullopt;
    if (!named) return std::string(text);
    const std::string from = held->string();
    const std::string to = named->string();
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(from, pos)) != std::string_view::npos;) {
        const std::size_t end = at + from.size();
        // /proc/<pid>/fd/4 is not the start of /proc/<pid>/fd/45.
        const bool whole = end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end]));
        out.append(text.substr(pos, at - pos));
        out += whole ? to : from;
        pos = end;
    }
    out.append(text.substr(pos));
    return out;
}

std::string shown_path(const fs::path& path) { return with_shown_paths(path.string()); }

fs::path embedded_python(const fs::path& engine_folder) {
    return engine_folder / "python_embedded" / "bin" / "python3";
}

std::vector<std::string> python_candidates(const fs::path& engine_folder) {
    std::vector<std::string> candidates;
    if (const fs::path embedded = embedded_python(engine_folder); entry_exists(embedded))
        candidates.push_back(text::to_valid_utf8(embedded.string()));
    candidates.push_back(kSystemPython);
    return candidates;
}

void set_import_path(ChildCommand& command, const std::string& python_path) {
    command.set_env("PYTHONPATH", python_path);
    // Python would put the script's folder (or the working folder) first, by the name it
    // has as the child starts: after a rename of the tree that name is another tree's.
    command.set_env("PYTHONSAFEPATH", "1");
}

ChildCommand build_python_command(const fs::path& engine_folder, const std::optional<fs::path>& script) {
    return build_python_command_for(python_candidates(engine_folder).front(), engine_folder, script);
}

ChildCommand build_python_command_for(const std::string& interpreter, const fs::path& engine_folder,
                                      const std::optional<fs::path>& script) {
    ChildCommand command;
    command.program = interpreter;
    const bool embedded = command.program.find("python_embedded") != std::string::npos;
    if (script) command.args.push_back(script->string());
    command.working_dir = engine_folder;
    command.set_env("VOXLOOM_MODELS_ROOT", config::models_root().string());
    // The scripts know the relay only from here: "" in a build without one.
    command.set_env("VOXLOOM_RELAY_BASE", cloud::relay_base());
    // What an empty own-key endpoint and model stand for: the build's, named once.
    command.set_env("VOXLOOM_OWN_KEY_BASE", cloud::kCloudOwnKeyBase);
    command.set_env("VOXLOOM_OWN_KEY_MODEL", cloud::kCloudOwnKeyModel);
    network::apply_proxy_env(command);

    if (embedded) {
        const fs::path root = engine_folder / "python_embedded";
        // A venv finds its standard library through pyvenv.cfg; PYTHONHOME would point it
        // at the venv itself and break start-up. Only a relocatable runtime needs it.
        if (!is_file(root / "pyvenv.cfg")) command.set_env("PYTHONHOME", root.string());
        std::string python_path = engine_folder.string();
        if (auto site = embedded_site_packages(root)) python_path += ":" + site->string();
        set_import_path(command, python_path);
        command.set_env("PYTHONIOENCODING", "utf-8");
    } else {
        set_import_path(command, engine_folder.string());
        // The system's interpreter (a release tree, which may be read-only or shared):
        // no __pycache__ folders in the tree.
        command.set_env("PYTHONDONTWRITEBYTECODE", "1");
    }
    return command;
}

}  // namespace voxloom::engine
