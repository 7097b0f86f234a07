// What `voxl live` writes while it listens: settled text as it comes, and on a terminal the
// words heard since, dimmed, taken back in place before anything else is written.
#include "voxl/live/live_display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using voxl::fit_tail;
using voxl::LiveDisplay;

// ANSI sequences for dim text, back to plain text, and erase from the cursor to the end of the
// line.
const std::string kDim = "\033[2m";
const std::string kPlain = "\033[0m";
const std::string kErase = "\033[K";

std::string dim(const std::string& text) { return kDim + text + kPlain; }
// n backspaces then an erase: the text that takes back the last n columns of dimmed words.
std::string back(std::size_t n) { return std::string(n, '\b') + kErase; }

// Without a terminal, update returns only its first argument; the provisional words are never
// written, so clear has nothing to take back.
TEST(live_display, elsewhere_only_the_settled_text_is_written) {
    LiveDisplay display(false, 80);
    EXPECT_EQ(display.update("", "go for"), "");
    EXPECT_EQ(display.update("go forward", " ten"), "go forward");
    EXPECT_EQ(display.update(" ten meters", ""), " ten meters");
    EXPECT_EQ(display.clear(), "");
}

// On a terminal each update first takes back what the previous call showed, counted in characters
// (6 for "go for", 10 for "go forward"), then writes the settled text plainly and the new words
// dimmed; a second clear finds nothing left to erase.
TEST(live_display, on_a_terminal_the_heard_words_are_shown_then_taken_back) {
    LiveDisplay display(true, 80);
    EXPECT_EQ(display.update("", "go for"), dim("go for"));
    EXPECT_EQ(display.update("", "go forward"), back(6) + dim("go forward"));
    EXPECT_EQ(display.update("go forward ten", " meters"), back(10) + "go forward ten" + dim(" meters"));
    EXPECT_EQ(display.update("", " meters"), back(7) + dim(" meters"));  // unchanged words are written again
    EXPECT_EQ(display.clear(), back(7));
    EXPECT_EQ(display.clear(), "");
    EXPECT_EQ(display.update(" meters", ""), " meters");
}

// The dimmed words get the columns left on the current line minus one: at width 21 after ten
// settled characters that is 10 columns, so " one two three" (14) becomes "…two three" (10); at
// width 12 only 1 column remains, which fits nothing.
TEST(live_display, the_heard_words_fit_in_what_is_left_of_the_line) {
    struct Case {
        const char* name;
        std::size_t width;
        std::string settled;
        std::string provisional;
        std::string shown;  // after the settled text
    };
    // A settled line that exactly fills the width leaves no room rather than starting a new line,
    // and at column zero the leading space of the new words is dropped.
    const Case cases[] = {
        {"room enough", 20, "0123456789", " abc", dim(" abc")},
        {"cut from the front", 21, "0123456789", " one two three", dim("…two three")},
        {"settled text wrapped to a second line", 10, "0123456789abc", " xyz", dim(" xyz")},
        {"the cursor waits at the end of a full line", 10, "0123456789", " xyz", ""},
        {"one column left", 12, "0123456789", " xyz", ""},
        {"a new line starts without its space", 10, "", " xyz", dim("xyz")},
        {"characters, not bytes", 8, "ééé", " ünï", dim(" ünï")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveDisplay display(true, c.width);
        EXPECT_EQ(display.update(c.settled, c.provisional), c.settled + c.shown);
    }
}

// fit_tail keeps text that fits; otherwise it is an ellipsis followed by the last n-1 characters,
// so "abcdef" at 4 gives "…def", and at 1 only the ellipsis would fit, so the result is empty.
TEST(live_display, tails) {
    EXPECT_EQ(fit_tail("abcdef", 6), "abcdef");
    EXPECT_EQ(fit_tail("abcdef", 4), "…def");
    EXPECT_EQ(fit_tail("aéb", 2), "…b");
    EXPECT_EQ(fit_tail("abc", 1), "");
    EXPECT_EQ(fit_tail("", 5), "");
}

}  // namespace
