/*
 * Builds the page's diagnostics line, cutting the payload before escaping it, so the escaped text
 * may run longer than the cap, and logs it at info level.
 */
#include "app/support/frontend_diag.h"

#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {

std::string frontend_diag_line(std::string_view tag, std::string_view payload) {
    return "[FrontendDiag][" + text::escape_controls(tag) + "] " +
           text::escape_controls(text::first_chars(payload, kFrontendDiagMaxChars));
}

void frontend_diag(std::string_view tag, std::string_view payload) {
    log::info(log::kAppTarget, frontend_diag_line(tag, payload));
}

}  // namespace voxloom::app
