/*
 * Only the first non-empty variable counts, so LC_ALL=C with LANG=zh_CN gives English.
 */
#include "voxl/console/console_language.h"

#include <cstdlib>

namespace voxl {

ConsoleLanguage console_language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("zh") ? ConsoleLanguage::Chinese : ConsoleLanguage::English;
    }
    return ConsoleLanguage::English;
}

}  // namespace voxl
