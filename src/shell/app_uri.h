#pragma once
// Addresses on the page's own origin (app/core/app_origin.h): the only origin the web view may
// show and the only one whose bridge calls are served.
#include <string>
#include <string_view>

namespace voxloom::shell {

// The scheme that serves the embedded page.
inline constexpr std::string_view kAppScheme = "app";

// The main window's start address: "app://localhost/index.html".
std::string app_start_uri();

// Whether `uri` is on the app's origin: exactly "app://localhost", followed by nothing or
// by "/", "?" or "#". "app://localhost.other/", "app://localhost@x/" and
// "app://localhost:1/" are not.
bool is_app_origin_uri(std::string_view uri);

}  // namespace voxloom::shell
