/*
 * Escapes the name's control characters first, then shows its ill-formed UTF-8 bytes; the string
 * and path overloads pass their bytes to the view overload.
 */
#include "voxl/console/shown_name.h"

#include "common/text.h"

namespace voxl {

// Escaping comes before the UTF-8 pass, and both passes run for every overload.
std::string shown_name(std::string_view name) {
    return voxloom::text::with_invalid_bytes_shown(voxloom::text::escape_controls(name));
}

std::string shown_name(const std::string& name) { return shown_name(std::string_view(name)); }

std::string shown_name(const std::filesystem::path& path) { return shown_name(std::string_view(path.native())); }

}  // namespace voxl
