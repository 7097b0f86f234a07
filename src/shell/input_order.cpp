/*
 * Tallies, per stream, what the window handed the page and what the page reports seeing, and from
 * these decides which stream must wait and when waiting is abandoned. Key events are tracked as a
 * Stream of releases plus HeldKeys for the presses since the latest release. Pointer presses and
 * releases are separate Streams. Callers report hand-offs through handed and answers through
 * page_saw, and give_up_due tells when give_up should write off what is still missing.
 */
#include "shell/input_order.h"

#include <algorithm>

namespace voxloom::shell {

// With 5 handed, 1 owed none and a page reporting 6: could_reach is 4, foreign becomes 2, taken is
// 4, and nothing is in flight.
void InputCounts::Stream::page_saw(std::uint64_t count) {
    // A count never goes back within one document.
    seen = std::max(seen, count);
    // More seen than the window handed (and could still reach the page) came some other way.
    const std::uint64_t could_reach = handed - owed_none;
    if (seen > could_reach) foreign = std::max(foreign, seen - could_reach);
}

// Sets rather than adds: with 5 handed and 3 taken, owed_none becomes 2, and the stream is no
// longer in flight.
void InputCounts::Stream::give_up() {
    if (in_flight()) owed_none = handed - taken();
}

void InputCounts::handed(InputKind kind) {
    switch (kind) {
    case InputKind::key_press:
        ++key_presses_;
        ++held_keys_.handed;
        break;
    case InputKind::key_release:
        ++key_releases_.handed;
        // Held keys start afresh after a release; the snapshot lets key_release_not_taken restore
        // them.
        held_before_release_ = held_keys_;
        held_keys_ = {};
        break;
    case InputKind::button_press:
        ++presses_.handed;
        break;
    case InputKind::button_release:
        ++releases_.handed;
        break;
    case InputKind::pointer_other:
        break;
    }
}

void InputCounts::key_press_not_taken() {
    if (key_presses_ > 0) --key_presses_;
    if (held_keys_.handed > 0) --held_keys_.handed;
    held_keys_.owed_none = std::min(held_keys_.owed_none, held_keys_.handed);
}

void InputCounts::key_press_gives_no_keydown() {
    if (held_keys_.handed > held_keys_.owed_none) ++held_keys_.owed_none;
}

void InputCounts::key_release_not_taken() {
    if (key_releases_.handed > key_releases_.owed_none) --key_releases_.handed;
    held_keys_ = held_before_release_;
}

bool InputCounts::in_flight(InputKind kind) const {
    switch (kind) {
    case InputKind::key_press:
    case InputKind::key_release:
        return keys_in_flight();
    case InputKind::button_press:
        return presses_.in_flight();
    case InputKind::button_release:
        return releases_.in_flight();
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
        return fresh_needed_ || keys_in_flight();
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
    // Held presses count as progress only while the keyup count is unchanged, since each new keyup
    // restarts the page's tally.
    const bool held_seen_more = seen.keyups == key_releases_.seen && seen.presses_since_keyup > held_keys_.seen;
    if (seen.keyups > key_releases_.seen || held_seen_more || seen.mousedowns > presses_.seen ||
        seen.mouseups > releases_.seen)
        last_progress_ = now;
    key_releases_.page_saw(seen.keyups);
    held_keys_.seen = seen.presses_since_keyup;
    presses_.page_saw(seen.mousedowns);
    releases_.page_saw(seen.mouseups);
    // An unreachable press or release is owed nothing, one per answer, and counts as progress.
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

void InputCounts::dialog_gone(Clock::time_point now) {
    if (dialogs_ == 0) return;
    if (--dialogs_ == 0) wait_began(now);
}

// With a 500 ms stall limit, an answer 600 ms after the last rise gives up; with a 2 s answer
// limit, silence since 1 s gives up at 3 s.
bool InputCounts::give_up_due(Clock::time_point now) const {
    // A page whose dialog is up answers nothing until the user has answered it.
    if (dialogs_ > 0) return false;
    // An answer that came a stall's length after the last progress: the page is free and
    // nothing more is on its way.
    return last_answer_ - last_progress_ >= stall_limit_ || now - last_answer_ >= answer_limit_;
}

void InputCounts::give_up() {
    if (keys_in_flight() || presses_.in_flight() || releases_.in_flight()) ++give_ups_;
    key_releases_.give_up();
    // HeldKeys has no foreign count, so what it is owed is simply handed minus seen.
    if (held_keys_.in_flight()) held_keys_.owed_none = held_keys_.handed - held_keys_.seen;
    presses_.give_up();
    releases_.give_up();
    fresh_needed_ = false;
}

// The clocks, the give-up count and the dialog count survive a new document.
void InputCounts::new_page() {
    key_presses_ = 0;
    key_releases_ = {};
    held_keys_ = {};
    held_before_release_ = {};
    presses_ = {};
    releases_ = {};
    fresh_needed_ = false;
}

}  // namespace voxloom::shell
