#include "voxl/console/left_out_links.h"

#include "common/own_entries.h"
#include "voxl/console/console_language.h"
#include "voxl/console/console_output.h"

namespace voxl {

std::string left_out_link_notice(const std::string& shown, uid_t owner) {
    if (console_language() == ConsoleLanguage::Chinese)
        return "已略过 " + shown + "：这是另一个用户（uid " + std::to_string(owner) + "）的符号链接，不跟随";
    return "left out " + shown + ": " + voxloom::files::foreign_link_reason(owner);
}

void warn_link_left_out(const std::string& shown, uid_t owner) { print_warning(left_out_link_notice(shown, owner)); }

}  // namespace voxl
