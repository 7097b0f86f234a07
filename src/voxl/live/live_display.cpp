#include "voxl/live/live_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "common/text.h"

namespace voxl {
namespace {

constexpr std::size_t kDefaultWidth = 80;
constexpr std::string_view kDim = "\033[2m";
constexpr std::string_view kPlain = "\033[0m";
constexpr std::string_view kClearToLineEnd = "\033[K";
constexpr std::string_view kEllipsis = "…";

}  // namespace

std::string fit_tail(std::string_view text, std::size_t room) {
    if (room < 2) return {};
    if (voxloom::text::char_count(text) <= room) return std::string(text);
    return std::string(kEllipsis) + voxloom::text::last_chars(text, room - 1);
}

LiveDisplay::LiveDisplay(bool terminal, std::size_t width)
    : terminal_(terminal), width_(width == 0 ? kDefaultWidth : width) {}

std::string LiveDisplay::clear() {
    if (shown_cells_ == 0) return {};
    std::string out(shown_cells_, '\b');
    out += kClearToLineEnd;
    shown_cells_ = 0;
    return out;
}

std::string LiveDisplay::update(std::string_view settled, std::string_view provisional) {
    std::string out = clear();
    out += settled;
    if (const auto line_end = settled.rfind('\n'); line_end == std::string_view::npos)
        written_cells_ += voxloom::text::char_count(settled);
    else
        written_cells_ = voxloom::text::char_count(settled.substr(line_end + 1));
    if (!terminal_) return out;
    // The settled text fills whole lines and part of the last: the provisional words go in
    // what is left of it, so that they never wrap and can be taken back in place.
    const std::size_t column = written_cells_ % width_;
    if (written_cells_ > 0 && column == 0) return out;  // the cursor waits at the line's end
    if (column == 0 && !provisional.empty() && provisional.front() == ' ') provisional.remove_prefix(1);
    const std::string tail = fit_tail(provisional, width_ - column - 1);
    if (tail.empty()) return out;
    out += kDim;
    out += tail;
    out += kPlain;
    shown_cells_ = voxloom::text::char_count(tail);
    return out;
}

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::size_t stderr_columns() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace voxl
