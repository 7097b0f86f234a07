// The user's input reaches the page in the order it was made: a click waits for the keys
// typed before it, keys typed after a click wait for the click, and whatever comes while
// something waits goes after it. Key copies the view hands back are neither counted nor
// held.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "shell/input_order.h"
#include "shell/key_copies.h"

namespace {

using namespace voxloom::shell;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

// The user's events, named; what went on to the view, in order.
struct Window {
    InputOrder<std::string> order{milliseconds(250), milliseconds(5000)};
    std::vector<std::string> view;

    void user(InputKind kind, const std::string& name, Clock::time_point at = kStart) {
        if (order.goes_on(kind)) view.push_back(name);
        else order.wait(kind, name, at);
    }
    void key(const std::string& name) {
        user(InputKind::key_press, name + "↓");
        user(InputKind::key_release, name + "↑");
    }
    void click(const std::string& name) {
        user(InputKind::button_press, name + "↓");
        user(InputKind::button_release, name + "↑");
    }
    void page(PageInputSeen seen, Clock::time_point at = kStart) {
        for (auto& name : order.page_saw(seen, at)) view.push_back(name);
    }
    void tick(Clock::time_point at) {
        for (auto& name : order.tick(at)) view.push_back(name);
    }
};

using Names = std::vector<std::string>;

TEST(input_order, a_click_after_keys_waits_for_them_and_keys_after_it_wait_for_the_click) {
    Window w;
    w.key("B");
    w.key("u");
    w.click("row");             // the page has not seen the keys yet
    w.user(InputKind::pointer_other, "move");
    w.click("text");            // a second click, half a second later
    w.key("x");                 // typing after it
    EXPECT_EQ(w.view, (Names{"B↓", "B↑", "u↓", "u↑"}));
    EXPECT_TRUE(w.order.waiting());

    w.page({1, 0, 0});  // one key taken: the click still waits
    EXPECT_EQ(w.view.size(), 4u);
    w.page({2, 0, 0});  // both: the clicks go on, the key after them waits for the page to take them
    EXPECT_EQ(w.view, (Names{"B↓", "B↑", "u↓", "u↑", "row↓", "row↑", "move", "text↓", "text↑"}));
    w.page({2, 2, 1});
    EXPECT_EQ(w.view.size(), 9u) << "the key waits for the second click's release";
    w.page({2, 2, 2});
    EXPECT_EQ(w.view.back(), "x↑");
    EXPECT_FALSE(w.order.waiting());
    EXPECT_EQ(w.order.key_presses(), 3u);
    EXPECT_EQ(w.order.key_releases(), 3u);

    // With everything taken, nothing waits.
    w.page({3, 2, 2});
    w.click("tab");
    EXPECT_EQ(w.view.back(), "tab↑");
}

TEST(input_order, events_of_one_stream_never_wait_for_each_other) {
    Window w;
    for (const char* name : {"a", "b", "c"}) w.key(name);
    EXPECT_EQ(w.view.size(), 6u);
    w.click("one");
    w.page({3, 0, 0});
    w.click("two");
    w.user(InputKind::pointer_other, "scroll");
    EXPECT_EQ(w.view.size(), 11u);
}

TEST(input_order, a_page_that_answers_but_takes_nothing_more_is_owed_nothing_further) {
    Window w;
    w.key("k");
    w.click("tab");
    w.page({0, 0, 0}, kStart + milliseconds(5));
    w.page({0, 0, 0}, kStart + milliseconds(249));
    EXPECT_EQ(w.view.size(), 2u) << "the key may still come";
    w.page({0, 0, 0}, kStart + milliseconds(250));
    EXPECT_EQ(w.view.back(), "tab↑");
    // The key that never came is not waited for again.
    w.page({0, 1, 1}, kStart + milliseconds(260));
    w.click("row");
    EXPECT_EQ(w.view.back(), "row↑");
}

TEST(input_order, a_busy_page_is_waited_for_while_it_does_not_answer_up_to_the_answer_limit) {
    Window w;
    w.key("k");
    w.click("row");
    w.tick(kStart + milliseconds(1500));  // busy: no answer for 1.5 s
    EXPECT_EQ(w.view.size(), 2u);
    w.page({1, 0, 0}, kStart + milliseconds(1600));
    EXPECT_EQ(w.view.back(), "row↑");

    Window hung;
    hung.key("k");
    hung.click("row");
    hung.tick(kStart + milliseconds(4999));
    EXPECT_EQ(hung.view.size(), 2u);
    hung.tick(kStart + milliseconds(5000));
    EXPECT_EQ(hung.view.back(), "row↑");
}

TEST(input_order, what_awaits_all_input_taken_waits_for_every_event_made_before_it) {
    Window w;
    EXPECT_TRUE(w.order.all_taken()) << "nothing made: nothing awaited";
    w.key("k");
    w.click("row");
    w.key("x");  // waits behind the click
    w.order.await_all_taken(kStart);
    EXPECT_FALSE(w.order.all_taken());
    w.page({1, 0, 0});
    EXPECT_FALSE(w.order.all_taken()) << "the click is on its way, the key after it waits";
    w.page({1, 1, 1});
    EXPECT_FALSE(w.order.all_taken()) << "the key after the click is on its way";
    w.page({2, 1, 1});
    EXPECT_TRUE(w.order.all_taken());
    // Then nothing awaits it any more: a click that waits later is waited for from when it
    // came, as long as ever.
    const Clock::time_point later = kStart + std::chrono::seconds(10);
    w.user(InputKind::key_press, "y↓", later);
    w.user(InputKind::key_release, "y↑", later);
    w.user(InputKind::button_press, "tab↓", later);
    w.tick(later + milliseconds(4999));
    EXPECT_EQ(w.view.back(), "y↑") << "the click waits for the key typed before it";
    w.page({3, 1, 1}, later + milliseconds(5000));
    EXPECT_EQ(w.view.back(), "tab↓");

    // A page that answers but takes nothing more for the stall limit is owed nothing, and
    // one that does not answer is waited for up to the answer limit.
    Window stalled;
    stalled.key("k");
    stalled.order.await_all_taken(kStart);
    stalled.page({0, 0, 0}, kStart + milliseconds(249));
    EXPECT_FALSE(stalled.order.all_taken());
    stalled.page({0, 0, 0}, kStart + milliseconds(250));
    EXPECT_TRUE(stalled.order.all_taken());

    Window hung;
    hung.key("k");
    hung.order.await_all_taken(kStart);
    hung.tick(kStart + milliseconds(4999));
    EXPECT_FALSE(hung.order.all_taken());
    hung.tick(kStart + milliseconds(5000));
    EXPECT_TRUE(hung.order.all_taken());
}

TEST(input_order, what_waits_goes_on_before_the_pages_dialog_which_stops_it_and_nothing_waits_for_it_meanwhile) {
    Window w;
    w.key("a");
    w.click("download");  // the page has not seen the key: the click waits, and the key after it
    w.key("b");
    EXPECT_EQ(w.view, (Names{"a↓", "a↑"}));

    // The click opens an alert, which stops the page's script until the user answers it.
    for (auto& name : w.order.hand_all_on()) w.view.push_back(name);
    w.order.dialog_shown();
    EXPECT_EQ(w.view, (Names{"a↓", "a↑", "download↓", "download↑", "b↓", "b↑"}));
    EXPECT_FALSE(w.order.waiting());
    EXPECT_TRUE(w.order.dialog_up());
    // A close awaits every event taken; the page answers nothing while its dialog is up,
    // however long the user takes, and is not given up on for that.
    w.order.await_all_taken(kStart);
    w.tick(kStart + std::chrono::minutes(2));
    EXPECT_EQ(w.order.give_ups(), 0u);
    EXPECT_FALSE(w.order.all_taken());

    // Answered: the page takes what was handed before the dialog, and is waited for afresh.
    const Clock::time_point gone = kStart + std::chrono::minutes(3);
    EXPECT_TRUE(w.order.dialog_gone(gone).empty());
    EXPECT_FALSE(w.order.dialog_up());
    w.click("tab");  // waits for the key typed before the dialog opened
    EXPECT_EQ(w.view.back(), "b↑");
    w.tick(gone + milliseconds(4999));
    EXPECT_EQ(w.order.give_ups(), 0u);
    w.page({2, 1, 1}, gone + milliseconds(5000));
    EXPECT_EQ(w.view.back(), "tab↑");
    w.page({2, 2, 2}, gone + milliseconds(5010));
    EXPECT_TRUE(w.order.all_taken());

    // A page that never answers once its dialog is gone is given up on after the answer
    // limit from then.
    Window hung;
    hung.key("k");
    hung.click("row");
    for (auto& name : hung.order.hand_all_on()) hung.view.push_back(name);
    hung.order.dialog_shown();
    const Clock::time_point answered = kStart + std::chrono::minutes(1);
    hung.order.dialog_gone(answered);
    hung.user(InputKind::key_press, "x↓", answered);
    hung.user(InputKind::key_release, "x↑", answered);
    hung.tick(answered + milliseconds(4999));
    EXPECT_EQ(hung.view.back(), "row↑");
    hung.tick(answered + milliseconds(5000));
    EXPECT_EQ(hung.view.back(), "x↑");
}

TEST(input_order, a_new_document_starts_from_nothing_and_gets_what_waited) {
    Window w;
    w.key("k");
    w.click("row");
    w.order.new_page();
    for (auto& name : w.order.release_all()) w.view.push_back(name);
    EXPECT_EQ(w.view.back(), "row↑");
    EXPECT_EQ(w.order.key_presses(), 0u);
    EXPECT_EQ(w.order.key_releases(), 0u);
    w.key("k");
    w.page({0, 1, 1});
    EXPECT_EQ(w.view.back(), "k↑");
    EXPECT_EQ(w.order.key_presses(), 1u);
    EXPECT_EQ(w.order.key_releases(), 1u);
}

TEST(input_order, a_key_the_view_passed_on_is_not_counted) {
    Window w;
    w.user(InputKind::key_press, "Escape↓");
    w.order.key_press_not_taken();
    w.user(InputKind::key_release, "Escape↑");
    w.order.key_release_not_taken();
    EXPECT_EQ(w.order.key_presses(), 0u);
    EXPECT_EQ(w.order.key_releases(), 0u);
    w.click("tab");
    EXPECT_EQ(w.view.back(), "tab↑") << "no wait for a key the page never sees";

    // A press passed on, its release handed: the click waits for that release alone.
    Window held;
    held.user(InputKind::key_press, "Shift↓");
    held.user(InputKind::key_press, "a↓");
    held.order.key_press_not_taken();
    held.user(InputKind::key_release, "a↑");
    held.order.key_release_not_taken();
    held.click("tab");
    EXPECT_EQ(held.view.size(), 3u) << "Shift is held and not seen yet";
    held.page({0, 0, 0, false, false, 1});
    EXPECT_EQ(held.view.back(), "tab↑");
}

// What an input method makes of key presses: the keydowns the page sees are no count of
// them, its keyups are.
TEST(input_order, keys_are_taken_once_the_page_saw_the_keyup_of_the_latest_release) {
    // (what, the keydowns the page counted as presses since its keyup while the release was
    // still on its way)
    struct Case {
        const char* what;
        std::uint64_t presses_since_keyup;
    };
    for (const Case& c : {Case{"a letter ending a composition, three keydowns seen as one press", 1},
                          Case{"a modifier the input method took, no keydown", 0},
                          Case{"keydowns of presses before counted after a click", 3}}) {
        SCOPED_TRACE(c.what);
        Window w;
        w.key("e");
        w.key("l");
        w.click("other field");
        w.page({1, 0, 0, false, false, c.presses_since_keyup}, kStart + milliseconds(5));
        EXPECT_EQ(w.view.size(), 4u) << "the click waits for the last key's release";
        w.page({2, 0, 0, false, false, 0}, kStart + milliseconds(10));
        EXPECT_EQ(w.view.back(), "other field↑");
        EXPECT_EQ(w.order.give_ups(), 0u);
    }
}

TEST(input_order, a_click_made_while_keys_are_held_waits_for_their_presses) {
    Window w;
    w.key("a");
    w.user(InputKind::key_press, "Shift↓");
    w.user(InputKind::key_press, "b↓");
    w.click("row");
    EXPECT_EQ(w.view.size(), 4u);
    w.page({0, 0, 0, false, false, 2}, kStart + milliseconds(5));
    EXPECT_EQ(w.view.size(), 4u) << "presses counted before the page saw the latest keyup say nothing";
    w.page({1, 0, 0, false, false, 1}, kStart + milliseconds(10));
    EXPECT_EQ(w.view.size(), 4u) << "b is still on its way";
    w.page({1, 0, 0, false, false, 2}, kStart + milliseconds(15));
    EXPECT_EQ(w.view.back(), "row↑");

    // Released after the click: the next key waits for the click, then goes on.
    w.user(InputKind::key_release, "b↑");
    EXPECT_EQ(w.view.back(), "row↑");
    w.page({1, 1, 1, false, false, 2}, kStart + milliseconds(20));
    EXPECT_EQ(w.view.back(), "b↑");
    EXPECT_EQ(w.order.give_ups(), 0u);

    // A modifier the input method takes while composing is owed no keydown.
    Window composing;
    composing.key("o");
    composing.user(InputKind::key_press, "Shift↓");
    composing.order.key_press_gives_no_keydown();
    composing.click("row");
    composing.page({1, 0, 0, false, false, 0}, kStart + milliseconds(5));
    EXPECT_EQ(composing.view.back(), "row↑");
    EXPECT_EQ(composing.order.give_ups(), 0u);

    // Any other held key the input method took without a keydown is waited for up to the
    // stall limit.
    Window taken;
    taken.key("e");
    taken.user(InputKind::key_press, "Shift↓");
    taken.click("row");
    taken.page({1, 0, 0, false, false, 0}, kStart + milliseconds(5));
    EXPECT_EQ(taken.view.size(), 3u);
    taken.page({1, 0, 0, false, false, 0}, kStart + milliseconds(255));
    EXPECT_EQ(taken.view.back(), "row↑");
    EXPECT_EQ(taken.order.give_ups(), 1u);
}

TEST(input_order, a_press_or_release_landing_where_the_page_gets_no_mouse_event_is_owed_no_wait) {
    // (what, what the page says of the click on its way: mousedowns and mouseups it saw,
    // whether the press and the release landed where it gets none)
    struct Case {
        const char* what;
        PageInputSeen seen;
    };
    for (const Case& c : {Case{"a disabled control: neither reaches it", {0, 0, 0, true, true}},
                          Case{"pressed on a control, released on a disabled one", {0, 1, 0, false, true}},
                          Case{"both said unreachable after the page took the press", {0, 1, 0, true, true}}}) {
        SCOPED_TRACE(c.what);
        Window w;
        w.click("disabled");
        w.key("x");
        EXPECT_EQ(w.view, (Names{"disabled↓", "disabled↑"}));
        w.page(c.seen, kStart + milliseconds(5));
        EXPECT_EQ(w.view.back(), "x↑") << "the key went on at once";
        EXPECT_EQ(w.order.give_ups(), 0u) << "no stall was waited out";

        // The next click is waited for as ever, and its press and release counted apart
        // from the ones the page never saw.
        w.page({1, c.seen.mousedowns, 0}, kStart + milliseconds(10));
        w.click("tab");
        w.key("y");
        EXPECT_EQ(w.view.back(), "tab↑");
        w.page({1, c.seen.mousedowns + 1, 0}, kStart + milliseconds(15));
        EXPECT_EQ(w.view.back(), "tab↑") << "the key waits for the tab's release";
        w.page({1, c.seen.mousedowns + 1, 1}, kStart + milliseconds(20));
        EXPECT_EQ(w.view.back(), "y↑");
    }
}

TEST(input_order, an_unreachable_press_frees_only_itself_not_an_earlier_one_on_its_way) {
    Window w;
    w.click("row");
    w.click("disabled");
    w.key("x");
    w.page({0, 0, 0, true, true}, kStart + milliseconds(5));
    EXPECT_EQ(w.view.back(), "disabled↑") << "the row's press and release are still on their way";
    w.page({0, 1, 1}, kStart + milliseconds(10));
    EXPECT_EQ(w.view.back(), "x↑");
    EXPECT_EQ(w.order.give_ups(), 0u);
}

KeyEventFields press(std::uint32_t time, std::uint32_t keyval, std::uint32_t state = 0) {
    return {true, time, state, keyval, static_cast<std::uint16_t>(keyval & 0xff), 0};
}

TEST(key_copies, the_copy_of_a_key_handed_comes_back_once_and_a_new_press_is_no_copy) {
    KeyCopies copies;
    const auto shift = press(100, 0xffe1);
    const auto capital = press(130, 'H', 1);
    const auto escape = press(400, 0xff1b);
    copies.handed(shift);
    copies.handed(capital);
    copies.handed(escape);
    EXPECT_TRUE(copies.take_copy(shift));
    EXPECT_FALSE(copies.take_copy(shift)) << "a second identical event is the user's own";
    // Every key before Escape's copy was taken by the page: none of them comes back.
    EXPECT_TRUE(copies.take_copy(escape));
    EXPECT_FALSE(copies.take_copy(capital));
    // The same key pressed again (auto-repeat) has a time of its own.
    copies.handed(press(433, 0xff1b));
    EXPECT_FALSE(copies.take_copy(press(466, 0xff1b)));
    // A release is not its press.
    auto release = press(433, 0xff1b);
    release.press = false;
    EXPECT_FALSE(copies.take_copy(release));
    EXPECT_TRUE(copies.take_copy(press(433, 0xff1b)));
}

TEST(key_copies, a_key_not_handed_has_no_copy_to_wait_for) {
    KeyCopies copies;
    copies.handed(press(1, 'a'));
    copies.not_handed(press(1, 'a'));
    EXPECT_FALSE(copies.take_copy(press(1, 'a')));
}

}  // namespace

namespace {

TEST(input_order, input_the_page_saw_from_elsewhere_is_never_taken_for_the_windows) {
    Window w;
    // A WebDriver session clicked and typed before: the page saw more than the window handed.
    w.order.need_fresh_counts();
    w.key("a");
    EXPECT_TRUE(w.view.empty()) << "the first key after a pause waits for fresh counts";
    w.page({3, 2, 2});
    EXPECT_EQ(w.view, (Names{"a↓", "a↑"}));
    // 3 keydowns seen with "a" maybe not among them: it is still on its way.
    w.click("row");
    EXPECT_EQ(w.view.size(), 2u);
    w.page({4, 2, 2});
    EXPECT_EQ(w.view.back(), "row↑");
    w.key("b");
    EXPECT_EQ(w.view.size(), 4u) << "b waits for the row click";
    w.page({4, 3, 3});
    EXPECT_EQ(w.view.back(), "b↑");
}

}  // namespace
