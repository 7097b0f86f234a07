#include "app/support/frontend_diag.h"

#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string frontend_diag_line(std::string_view tag, std::string_view payload) {
    return "[FrontendDiag][" + one_line(tag) + "] " + one_line(text::first_chars(payload, kFrontendDiagMaxChars));
}

void frontend_diag(std::string_view tag, std::string_view payload) {
    log::info(log::kAppTarget, frontend_diag_line(tag, payload));
}

}  // namespace voxloom::app
