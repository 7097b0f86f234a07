/*
 * Builds the warning for a symbolic link that was not followed, in the console language, and
 * prints it as a warning.
 */
#include "voxl/console/left_out_links.h"

#include "common/link_trust.h"
#include "voxl/console/console_language.h"
#include "voxl/console/console_output.h"

namespace voxl {

std::string left_out_link_notice(const std::string& shown, const voxloom::files::DistrustedLink& link) {
    using Why = voxloom::files::DistrustedLink::Why;
    // The Chinese text is built here for each reason; English uses distrust_reason after "left out
    // {shown}: ".
    if (console_language() == ConsoleLanguage::Chinese) {
        switch (link.why) {
        case Why::other_user:
            return "已略过 " + shown + "：这是另一个用户（uid " + std::to_string(link.owner) + "）的符号链接，不跟随";
        case Why::shared_folder:
            return "已略过 " + shown + "：这是其他用户可以更改的文件夹中的符号链接，不跟随";
        case Why::other_names:
            // other_names breaks to the return after the switch, which also serves any reason
            // value the switch does not name.
            break;
        }
        return "已略过 " + shown + "：这是有其他名称（" + std::to_string(link.names) + " 个链接）的符号链接，不跟随";
    }
    return "left out " + shown + ": " + voxloom::files::distrust_reason(link);
}

void warn_link_left_out(const std::string& shown, const voxloom::files::DistrustedLink& link) {
    print_warning(left_out_link_notice(shown, link));
}

}  // namespace voxl
