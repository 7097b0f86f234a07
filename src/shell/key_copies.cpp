/*
 * Matches key events the view sends back against those handed to it; handed, take_copy and
 * not_handed share one queue kept in hand-over order and capped in size.
 */
#include "shell/key_copies.h"

#include <algorithm>
#include <iterator>

namespace voxloom::shell {

void KeyCopies::handed(const KeyEventFields& event) {
    handed_.push_back(event);
    if (handed_.size() > kMostRemembered) handed_.pop_front();
}

bool KeyCopies::take_copy(const KeyEventFields& event) {
    const auto original = std::find(handed_.begin(), handed_.end(), event);
    if (original == handed_.end()) return false;
    // Drops the match and every older entry, since the page takes events in order.
    handed_.erase(handed_.begin(), original + 1);
    return true;
}

void KeyCopies::not_handed(const KeyEventFields& event) {
    const auto last = std::find(handed_.rbegin(), handed_.rend(), event);
    // std::next(last).base() is the forward iterator at the newest match, so only that entry goes.
    if (last != handed_.rend()) handed_.erase(std::next(last).base());
}

}  // namespace voxloom::shell
