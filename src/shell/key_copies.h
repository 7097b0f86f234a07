#pragma once
// Key events the web view hands back. The view hands each key event to the page and, when
// the page left it unhandled (Escape, Shift, Ctrl, a letter typed with no text focused),
// sends a copy of the same event through the window once more, for the window's own key
// bindings. The copy is no new key: it must neither be counted as one nor wait behind the
// user's later input (the view expects it back at once). A copy is the event itself, field
// for field; the page takes the events in order, so once a copy comes back every event
// handed before its original has been taken and is no longer looked for. Display-free.
#include <cstdint>
#include <deque>

namespace voxloom::shell {

struct KeyEventFields {
    bool press = true;  // false: a release
    std::uint32_t time = 0;
    std::uint32_t state = 0;
    std::uint32_t keyval = 0;
    std::uint16_t keycode = 0;
    std::uint8_t group = 0;
    friend bool operator==(const KeyEventFields&, const KeyEventFields&) = default;
};

class KeyCopies {
public:
    // A key event handed to the view (and through it to the page).
    void handed(const KeyEventFields& event);
    // Whether `event` is the copy of one handed and not yet come back; a copy is then no
    // longer looked for, nor is anything handed before its original.
    bool take_copy(const KeyEventFields& event);
    // The view passed `event` on instead of handing it to the page: no copy will come.
    void not_handed(const KeyEventFields& event);

private:
    // More than this many keys on their way at once is beyond any page: the oldest go.
    static constexpr std::size_t kMostRemembered = 512;
    std::deque<KeyEventFields> handed_;
};

}  // namespace voxloom::shell
