// A close request from the window manager asks the page once; requests while it has not
// answered keep the window, until the page has let the grace pass: then the window closes.
#include <gtest/gtest.h>

#include <chrono>

#include "shell/close_question.h"

namespace {

using namespace voxloom::shell;
using std::chrono::milliseconds;

TEST(close_question, asks_the_page_then_closes_only_when_it_leaves_the_question_unanswered) {
    const auto start = CloseQuestion::Clock::time_point{} + std::chrono::hours(1);
    CloseQuestion question(milliseconds(3000));
    EXPECT_EQ(question.requested(start), CloseStep::ask_page);
    EXPECT_EQ(question.requested(start + milliseconds(2999)), CloseStep::wait);
    EXPECT_EQ(question.requested(start + milliseconds(3000)), CloseStep::close);

    // An answer (the page asked the user, who keeps working) makes the next request a new
    // question with a grace of its own.
    CloseQuestion answered(milliseconds(3000));
    EXPECT_EQ(answered.requested(start), CloseStep::ask_page);
    answered.answered();
    EXPECT_EQ(answered.requested(start + milliseconds(60000)), CloseStep::ask_page);
    EXPECT_EQ(answered.requested(start + milliseconds(61000)), CloseStep::wait);
}

TEST(close_question, requests_while_the_page_shows_a_dialog_never_close_the_window_past_its_question) {
    const auto start = CloseQuestion::Clock::time_point{} + std::chrono::hours(1);
    CloseQuestion question(milliseconds(3000));
    EXPECT_EQ(question.requested(start, true), CloseStep::ask_page);
    EXPECT_EQ(question.requested(start + milliseconds(10000), true), CloseStep::wait);
    EXPECT_EQ(question.requested(start + milliseconds(60000), true), CloseStep::wait);
    // The dialog answered, the page has the grace from the latest request to answer the question.
    EXPECT_EQ(question.requested(start + milliseconds(62999)), CloseStep::wait);
    EXPECT_EQ(question.requested(start + milliseconds(63000)), CloseStep::close);
}

}  // namespace
