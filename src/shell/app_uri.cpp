/*
 * Tells whether a URI is on the app's origin and builds the start address from that origin.
 */
#include "shell/app_uri.h"

#include "app/core/app_origin.h"

namespace voxloom::shell {

std::string app_start_uri() { return std::string(app::kAppOrigin) + "/index.html"; }

bool is_app_origin_uri(std::string_view uri) {
    if (!uri.starts_with(app::kAppOrigin)) return false;
    const std::string_view rest = uri.substr(app::kAppOrigin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace voxloom::shell
