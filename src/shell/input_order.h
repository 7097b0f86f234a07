#pragma once
// The order of the user's input on its way to the page. The web view hands the page key
// events one at a time and pointer presses and releases one at a time, each stream waiting
// for the page to take the event before; the two streams do not wait for each other. On a
// busy page a click overtook keys typed before it, and keys typed after a click overtook
// the click. The window keeps the order itself: an event of one stream goes on to the view
// only once the page has taken every event of the other stream handed before it, and until
// then it waits, with everything the user does after it. Display-free: the window passes
// its events in and replays what this hands back.
//
// What the page has taken is what it says it has seen (its keyups, keydowns, mousedowns and
// mouseups), read while something waits; a press or release it says landed where no mouse
// event is given is owed no wait. Key events are counted by their keyups: the page sees one
// for each key release, in the order the events were handed, so once it has seen the keyup
// of the latest release it has taken every key event handed before. Keydowns are no such
// count: an input method turns one key press into as many as three (its composition's end,
// each text it commits, a new composition's start) or into none (a modifier or a shortcut
// it takes while composing). They count only for keys still held down (handed after the
// latest release), matched against the presses the page saw since its latest keyup; a held
// key the input method takes without a keydown is owed none when the window can tell (a
// modifier while it composes), and otherwise waited for up to `stall_limit`. A page
// that answers but takes nothing more for `stall_limit` is owed nothing further (an event it
// will never see); one that does not answer at all (busy) is waited for, up to
// `answer_limit` after its last answer.
//
// While the view shows a dialog over the page (a script's alert, confirmation or prompt),
// the page's script is stopped and the view hands it nothing: what the user does then is
// meant for the dialog and is neither held nor counted, the page's silence is no reason to
// give up on it, and what waited went on to the page just before the dialog opened.
#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace voxloom::shell {

enum class InputKind {
    key_press,
    key_release,
    button_press,
    button_release,
    pointer_other,  // motion and scrolling: never waited for, kept in order while others wait
};

// What the page's document has seen since it began, and whether the latest press and
// release still on their way landed where the page gets no mouse event (a disabled control,
// no element at all): those never reach it.
struct PageInputSeen {
    std::uint64_t keyups = 0;
    std::uint64_t mousedowns = 0;
    std::uint64_t mouseups = 0;
    bool press_unreachable = false;
    bool release_unreachable = false;
    // Key presses seen since the latest keyup, the keydowns an input method gives for one
    // press counted once (a press may still be counted as none, never as more than one).
    std::uint64_t presses_since_keyup = 0;
    friend bool operator==(const PageInputSeen&, const PageInputSeen&) = default;
};

class InputCounts {
public:
    using Clock = std::chrono::steady_clock;

    InputCounts(std::chrono::milliseconds stall_limit, std::chrono::milliseconds answer_limit)
        : stall_limit_(stall_limit), answer_limit_(answer_limit) {}

    // An event of `kind` went on to the view.
    void handed(InputKind kind);
    // A key press or release counted as handed that the view passed on instead of handing
    // it to the page (never after another event was handed).
    void key_press_not_taken();
    void key_release_not_taken();
    // The key press just handed is one the view's input method takes without a keydown for
    // the page (a modifier pressed while it composes).
    void key_press_gives_no_keydown();
    // Key presses handed to the page's document since it began.
    std::uint64_t key_presses() const { return key_presses_; }
    // Key releases handed to the page's document since it began: one keyup each, with an
    // input method too.
    std::uint64_t key_releases() const { return key_releases_.handed; }

    // Whether events of `kind` were handed that the page has not taken yet.
    bool in_flight(InputKind kind) const;
    // Whether an event of `kind` must wait for the page to take events of the other stream
    // (or for fresh counts, see `need_fresh_counts`).
    bool blocked(InputKind kind) const;
    // Input that reaches the page without passing the window (a WebDriver session's) counts
    // there too; the next event waits until the page has told its counts afresh, so that the
    // other input is not taken for the window's.
    void need_fresh_counts() { fresh_needed_ = true; }

    // Something began to wait at `now`.
    void wait_began(Clock::time_point now);
    // The page answered with what it has seen.
    void page_saw(const PageInputSeen& seen, Clock::time_point now);
    // Whether waiting on makes no sense: the page answers but takes nothing more, or has not
    // answered for too long. Nothing the page had not taken by then is waited for again.
    bool give_up_due(Clock::time_point now) const;
    void give_up();
    std::uint64_t give_ups() const { return give_ups_; }
    // The view shows a dialog over the page (see `InputOrder::dialog_shown`): the page is not
    // given up on while it is up, and is waited for afresh from `now` once it is gone.
    void dialog_shown() { ++dialogs_; }
    void dialog_gone(Clock::time_point now);
    bool dialog_up() const { return dialogs_ > 0; }
    // A new document: it has seen nothing, and was handed nothing.
    void new_page();

private:
    // One kind of event the page counts.
    struct Stream {
        std::uint64_t handed = 0;
        std::uint64_t seen = 0;
        // Handed, but found never to reach the page: owed no wait.
        std::uint64_t owed_none = 0;
        // Seen by the page without having passed the window (never more than there were).
        std::uint64_t foreign = 0;

        std::uint64_t taken() const { return seen > foreign ? seen - foreign : 0; }
        bool in_flight() const { return handed > taken() + owed_none; }
        void page_saw(std::uint64_t count);
        void give_up();
    };

    // Key presses handed since the latest key release, and how many of them the page saw
    // since its latest keyup (meaningful once it has seen that release).
    struct HeldKeys {
        std::uint64_t handed = 0;
        std::uint64_t seen = 0;
        std::uint64_t owed_none = 0;

        bool in_flight() const { return handed > seen + owed_none; }
    };
    bool keys_in_flight() const { return key_releases_.in_flight() || held_keys_.in_flight(); }

    std::chrono::milliseconds stall_limit_;
    std::chrono::milliseconds answer_limit_;
    std::uint64_t key_presses_ = 0;
    Stream key_releases_;
    HeldKeys held_keys_;
    // What was held before the latest release, should the view pass that release on.
    HeldKeys held_before_release_;
    Stream presses_;
    Stream releases_;
    bool fresh_needed_ = false;
    std::uint64_t give_ups_ = 0;
    int dialogs_ = 0;
    Clock::time_point last_progress_{};
    Clock::time_point last_answer_{};
};

// The events waiting, in the user's order, with the counts that say when each may go on.
template <class Event>
class InputOrder {
public:
    using Clock = InputCounts::Clock;

    InputOrder(std::chrono::milliseconds stall_limit, std::chrono::milliseconds answer_limit)
        : counts_(stall_limit, answer_limit) {}

    // An event from the user of `kind`: true when it goes on to the view at once (counted as
    // handed); false when it must wait (`wait` keeps it).
    bool goes_on(InputKind kind) {
        if (!waiting_.empty() || counts_.blocked(kind)) return false;
        counts_.handed(kind);
        return true;
    }
    void wait(InputKind kind, Event event, Clock::time_point now) {
        if (waiting_.empty() && !awaiting_) counts_.wait_began(now);
        waiting_.emplace_back(kind, std::move(event));
    }

    // The page answered: the events that may now go on, in order, counted as handed.
    std::vector<Event> page_saw(const PageInputSeen& seen, Clock::time_point now) {
        counts_.page_saw(seen, now);
        if (counts_.give_up_due(now)) counts_.give_up();
        return due();
    }
    // Checked while the page has not answered.
    std::vector<Event> tick(Clock::time_point now) {
        if ((!waiting_.empty() || awaiting_) && counts_.give_up_due(now)) counts_.give_up();
        return due();
    }
    // Something of the window's own (not an event: the window manager's close) waits, from
    // `now`, until every event the user made so far has gone on and been taken by the page,
    // or found never to reach it; the page is waited for as for an event.
    void await_all_taken(Clock::time_point now) {
        if (waiting_.empty() && !awaiting_) counts_.wait_began(now);
        awaiting_ = true;
    }
    // Whether every event the user made so far has gone on and been taken (then nothing
    // awaits it any more).
    bool all_taken() {
        const bool taken = waiting_.empty() && !counts_.in_flight(InputKind::key_press) &&
                           !counts_.in_flight(InputKind::button_press) && !counts_.in_flight(InputKind::button_release);
        if (taken) awaiting_ = false;
        return taken;
    }
    // No page to wait for (none loaded, or it cannot answer): everything waiting goes on.
    std::vector<Event> release_all() {
        counts_.give_up();
        return due();
    }
    // The page is about to show a dialog of its own, which stops its script until the user
    // answers it: everything waiting goes on to the view now, in order, counted as handed
    // (the page takes it once the dialog is answered, before anything made after).
    std::vector<Event> hand_all_on() {
        std::vector<Event> out;
        for (auto& [kind, event] : waiting_) {
            counts_.handed(kind);
            out.push_back(std::move(event));
        }
        waiting_.clear();
        return out;
    }
    // The view shows a dialog over the page. What the user does until it is gone
    // is meant for the dialog: it is not passed here (see `dialog_up`), and nothing waiting
    // goes on meanwhile, since the view hands the page nothing while its dialog is up. The
    // page is not given up on for being silent then.
    void dialog_shown() { counts_.dialog_shown(); }
    // The dialog is gone at `now`: the page is waited for afresh, and what may go on goes on.
    std::vector<Event> dialog_gone(Clock::time_point now) {
        counts_.dialog_gone(now);
        return due();
    }
    // Whether the view shows a dialog over the page: the user's events are the dialog's.
    bool dialog_up() const { return counts_.dialog_up(); }
    void new_page() { counts_.new_page(); }
    void need_fresh_counts() { counts_.need_fresh_counts(); }

    bool waiting() const { return !waiting_.empty(); }
    // How often events were found never to reach the page (see `InputCounts::give_up`).
    std::uint64_t give_ups() const { return counts_.give_ups(); }
    void key_press_not_taken() { counts_.key_press_not_taken(); }
    void key_release_not_taken() { counts_.key_release_not_taken(); }
    void key_press_gives_no_keydown() { counts_.key_press_gives_no_keydown(); }
    bool in_flight(InputKind kind) const { return counts_.in_flight(kind); }
    std::uint64_t key_presses() const { return counts_.key_presses(); }
    std::uint64_t key_releases() const { return counts_.key_releases(); }

private:
    std::vector<Event> due() {
        std::vector<Event> out;
        if (counts_.dialog_up()) return out;
        while (!waiting_.empty() && !counts_.blocked(waiting_.front().first)) {
            counts_.handed(waiting_.front().first);
            out.push_back(std::move(waiting_.front().second));
            waiting_.pop_front();
        }
        return out;
    }

    InputCounts counts_;
    std::deque<std::pair<InputKind, Event>> waiting_;
    bool awaiting_ = false;
};

}  // namespace voxloom::shell
