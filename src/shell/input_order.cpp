#include "shell/input_order.h"

#include <algorithm>

namespace voxloom::shell {

void InputCounts::Stream::page_saw(std::uint64_t count) {
    // A count never goes back within one document.
    seen = std::max(seen, count);
    // More seen than the window handed (and could still reach the page) came some other way.
    const std::uint64_t could_reach = handed - owed_none;
    if (seen > could_reach) foreign = std::max(foreign, seen - could_reach);
}

void InputCounts::Stream::give_up() {
    if (in_flight()) owed_none = handed - taken();
}

void InputCounts::handed(InputKind kind) {
    switch (kind) {
    case InputKind::key_press:
        ++keys_.handed;
        break;
    case InputKind::button_press:
        ++presses_.handed;
        break;
    case InputKind::button_release:
        ++releases_.handed;
        break;
    case InputKind::key_release:
    case InputKind::pointer_other:
        break;
    }
}

void InputCounts::key_press_not_taken() {
    if (keys_.handed > keys_.owed_none) --keys_.handed;
}

bool InputCounts::in_flight(InputKind kind) const {
    switch (kind) {
    case InputKind::key_press:
        return keys_.in_flight();
    case InputKind::button_press:
        return presses_.in_flight();
    case InputKind::button_release:
        return releases_.in_flight();
    case InputKind::key_release:
    case InputKind::pointer_other:
        return false;
    }
    return false;
}

bool InputCounts::blocked(InputKind kind) const {
    switch (kind) {
    case InputKind::key_press:
    case InputKind::key_release:
        return fresh_needed_ || presses_.in_flight() || releases_.in_flight();
    case InputKind::button_press:
    case InputKind::button_release:
        return fresh_needed_ || keys_.in_flight();
    case InputKind::pointer_other:
        return false;
    }
    return false;
}

void InputCounts::wait_began(Clock::time_point now) {
    last_progress_ = now;
    last_answer_ = now;
}

void InputCounts::page_saw(const PageInputSeen& seen, Clock::time_point now) {
    last_answer_ = now;
    if (seen.keydowns > keys_.seen || seen.mousedowns > presses_.seen || seen.mouseups > releases_.seen)
        last_progress_ = now;
    keys_.page_saw(seen.keydowns);
    presses_.page_saw(seen.mousedowns);
    releases_.page_saw(seen.mouseups);
    if (seen.press_unreachable && presses_.in_flight()) {
        ++presses_.owed_none;
        last_progress_ = now;
    }
    if (seen.release_unreachable && releases_.in_flight()) {
        ++releases_.owed_none;
        last_progress_ = now;
    }
    fresh_needed_ = false;
}

bool InputCounts::give_up_due(Clock::time_point now) const {
    // An answer that came a stall's length after the last progress: the page is free and
    // nothing more is on its way.
    return last_answer_ - last_progress_ >= stall_limit_ || now - last_answer_ >= answer_limit_;
}

void InputCounts::give_up() {
    if (keys_.in_flight() || presses_.in_flight() || releases_.in_flight()) ++give_ups_;
    keys_.give_up();
    presses_.give_up();
    releases_.give_up();
    fresh_needed_ = false;
}

void InputCounts::new_page() {
    keys_ = {};
    presses_ = {};
    releases_ = {};
    fresh_needed_ = false;
}

}  // namespace voxloom::shell
