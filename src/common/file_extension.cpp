/*
 * Finds a file name's extension as a view into the given path, without copying.
 */
#include "common/file_extension.h"

namespace voxloom {

std::optional<std::string_view> file_extension(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // For "dir/x.tar.gz", the name is "x.tar.gz" and its last dot gives "gz".
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

}  // namespace voxloom
