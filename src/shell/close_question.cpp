#include "shell/close_question.h"

namespace voxloom::shell {

CloseStep CloseQuestion::requested(Clock::time_point now) {
    if (!asked_at_) {
        asked_at_ = now;
        return CloseStep::ask_page;
    }
    return now - *asked_at_ >= answer_grace_ ? CloseStep::close : CloseStep::wait;
}

}  // namespace voxloom::shell
