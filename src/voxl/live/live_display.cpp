#include "voxl/live/live_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

namespace voxl {
namespace {

constexpr std::size_t kDefaultWidth = 80;
constexpr std::string_view kDim = "\033[2m";
constexpr std::string_view kPlain = "\033[0m";
constexpr std::string_view kClearToLineEnd = "\033[K";
constexpr std::string_view kEllipsis = "…";

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text)
        if (!is_continuation(byte)) ++count;
    return count;
}

}  // namespace

std::string fit_tail(std::string_view text, std::size_t room) {
    if (room < 2) return {};
    if (characters(text) <= room) return std::string(text);
    // The last room - 1 characters, after the ellipsis.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!is_continuation(text[i])) starts.push_back(i);
    return std::string(kEllipsis) + std::string(text.substr(starts[starts.size() - (room - 1)]));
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
    for (char byte : settled) {
        if (byte == '\n') written_cells_ = 0;
        else if (!is_continuation(byte)) ++written_cells_;
    }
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
    shown_cells_ = characters(tail);
    return out;
}

bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::size_t stderr_columns() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace voxl
