#pragma once
// The origin the page is served from. The shell serves the page on the `app` scheme at
// this origin; the upload scheme answers requests of this origin only, and names it (and
// nothing wider) in its access-control headers.
#include <string_view>

namespace voxloom::app {

inline constexpr std::string_view kAppOrigin = "app://localhost";

}  // namespace voxloom::app
