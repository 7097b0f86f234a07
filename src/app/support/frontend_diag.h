#pragma once
// The page's own diagnostics line in the program log.
#include <string>
#include <string_view>

namespace voxloom::app {

inline constexpr std::size_t kFrontendDiagMaxChars = 2000;

// "[FrontendDiag][{tag}] {payload}" with the payload cut to its first 2000 characters,
// and every control character in both escaped (line feed and carriage return as \n and
// \r, ESC as \x1b), so that what the page sends can never begin a log line of its own
// nor steer the terminal that shows the log.
std::string frontend_diag_line(std::string_view tag, std::string_view payload);

// Writes that line at level info, target app_lib.
void frontend_diag(std::string_view tag, std::string_view payload);

}  // namespace voxloom::app
