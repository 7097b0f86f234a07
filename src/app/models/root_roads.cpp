/*
 * Fills event and reply objects with what the page needs to point the user at the console program
 * and the models root. add_root_roads adds the console program's path through add_console_program.
 */
#include "app/models/root_roads.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/files.h"

namespace voxloom::app {

namespace fs = std::filesystem;

void add_console_program(Json& reply) {
    const auto& folder = engine::program_dir_at_start();
    if (!folder) return;
    const fs::path voxl = *folder / "voxl";
    std::error_code ec;
    if (fs::is_regular_file(voxl, ec) && ::access(voxl.c_str(), X_OK) == 0) reply["voxl_path"] = voxl.string();
}

void add_root_roads(Json& line) {
    // When all_ok has no value, the comparison with true fails, so a "complete" line without
    // all_ok gets the fields too.
    if (!line.is_object() || json::string_member(line, "type") != "complete" || json::bool_member(line, "all_ok") == true)
        return;
    const fs::path root = config::models_root();
    line["models_root"] = files::path_text(root);
    line["models_root_writable"] = config::could_write_in(root);
    add_console_program(line);
}

}  // namespace voxloom::app
