/*
 * Builds a Status error that joins what failed, the path's text and the system's text for the
 * error number.
 */
#include "app/updates/path_error.h"

#include "common/files.h"
#include "common/os_error.h"

namespace voxloom::app {

Status path_error(const std::string& what, const std::filesystem::path& path, int error) {
    return make_error(what + " " + files::path_text(path) + ": " + os_error_text(error));
}

}  // namespace voxloom::app
