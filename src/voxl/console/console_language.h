#pragma once
// The one language a voxl run speaks in its notices and in the Markdown it writes: the
// system's, as its locale says. Chinese when the first of LC_ALL, LC_MESSAGES and LANG that
// is set begins with "zh", English otherwise.
#include <string_view>

namespace voxl {

enum class ConsoleLanguage { English, Chinese };

ConsoleLanguage console_language();

}  // namespace voxl
