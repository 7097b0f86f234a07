#pragma once
// What `voxl live` writes to standard error while it listens: the settled text as it comes
// and, on a terminal, the words heard since then, dimmed, rewritten in place until a pause
// settles them. Elsewhere (a pipe, a file) only the settled text is written.
#include <cstddef>
#include <string>
#include <string_view>

namespace voxl {

class LiveDisplay {
public:
    // `width`: the terminal's columns (0 reads as 80).
    LiveDisplay(bool terminal, std::size_t width);

    // The bytes for one poll: the provisional words on screen taken away, the newly
    // settled text, then the words heard since (on a terminal).
    std::string update(std::string_view settled, std::string_view provisional);

    // The bytes that take the provisional words away.
    std::string clear();

private:
    bool terminal_;
    std::size_t width_;
    std::size_t written_cells_ = 0;  // settled text on the current line, in characters
    std::size_t shown_cells_ = 0;    // provisional text on screen, in characters
};

// The provisional text cut to its last `room` characters, "…" in front when cut; "" when
// fewer than two characters fit.
std::string fit_tail(std::string_view text, std::size_t room);

// Whether standard error is a terminal, and its width in columns (0 when unknown).
bool stderr_is_terminal();
std::size_t stderr_columns();

}  // namespace voxl
