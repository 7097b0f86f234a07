#pragma once
// The user's message for a raw error text of the translation path.
#include <string>
#include <string_view>

namespace voxloom::app {

// The first matching rule, tested on the lower-cased text: time-out ("timeout", "no
// response"), crash mid-task ("parse", "expected value"), engine crash ("access violation",
// "oserror", "runtimeerror"), start failure ("failed to start"), authentication ("auth");
// otherwise the raw text unchanged.
std::string translation_error_message(std::string_view raw);

}  // namespace voxloom::app
