#pragma once
// Language codes as the translation server takes them: 1 to 5 letters a to z ("auto" too).
#include <string>
#include <string_view>

namespace voxloom::app {

// Trims white space, lowers ASCII capitals; answers the result when it is 1 to 5 letters
// a to z, else logs a warning naming the code as received and answers `fallback`.
std::string normalize_lang_code(std::string_view code, std::string_view fallback);

}  // namespace voxloom::app
