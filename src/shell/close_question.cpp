/*
 * Answers each close request from when the question went to the page; a page showing a dialog
 * pushes that time forward.
 */
#include "shell/close_question.h"

namespace voxloom::shell {

CloseStep CloseQuestion::requested(Clock::time_point now, bool page_in_dialog) {
    if (!asked_at_) {
        asked_at_ = now;
        return CloseStep::ask_page;
    }
    if (page_in_dialog) {
        asked_at_ = now;
        return CloseStep::wait;
    }
    return now - *asked_at_ >= answer_grace_ ? CloseStep::close : CloseStep::wait;
}

}  // namespace voxloom::shell
