#pragma once
// What the window does when the window manager asks it to close. The page may hold edits
// that no export has written out, so it is asked first and takes the request over (it closes
// the window itself, or asks the user). A page that leaves the question unanswered for
// `answer_grace` (hung, or busy beyond reason) does not keep the window: the next request
// closes it. Display-free, so it is tested without a window.
#include <chrono>
#include <optional>

namespace voxloom::shell {

enum class CloseStep {
    ask_page,  // send the question to the page and keep the window
    wait,      // a question is on its way: keep the window
    close,     // close the window now
};

class CloseQuestion {
public:
    using Clock = std::chrono::steady_clock;

    explicit CloseQuestion(std::chrono::milliseconds answer_grace) : answer_grace_(answer_grace) {}

    // A close request at `now`. While the page shows a dialog (`page_in_dialog`: an alert,
    // a confirmation, a prompt), its script answers nothing until the user has answered the
    // dialog: that is no hang, and the grace runs from the latest request made meanwhile.
    CloseStep requested(Clock::time_point now, bool page_in_dialog = false);
    // The page answered the question it was sent; the next request asks it again.
    void answered() { asked_at_.reset(); }

private:
    std::chrono::milliseconds answer_grace_;
    std::optional<Clock::time_point> asked_at_;
};

}  // namespace voxloom::shell
