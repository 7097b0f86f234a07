#include "shell/page_input.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "common/logging.h"
#include "shell/callback_guard.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

using log::kAppTarget;
using namespace std::chrono_literals;

// The world of the window's own script: the page's scripts neither see nor change it.
constexpr const char* kWorld = "voxloom-input";
// Counts what the document has seen, from its very start: the first listeners of all, on
// the window, in the capture phase. It sees a keyup for each key release, and counts the
// key presses since the latest keyup (keys held down). An input method may give one key
// press several keydowns: the first, then, after the composition it ends,
// one for each text it commits and one for a composition it begins (the letter after a dead
// key, a letter ending a sequence of the IPA table). Those come while the key is down,
// each after a compositionend, and are counted with the first; a keydown after a
// compositionend that a click or a keyup came before is a press of its own. The page sees a
// mousedown for the left, middle and right buttons and a mouseup for the left and middle
// ones only (a right press opens the context menu, which takes its release). It sees neither
// where no element is, nor on a disabled form control (or inside one): asked with the point
// of a press or release still on its way, it says so.
constexpr const char* kCountingScript = R"JS((() => {
  const seen = { keyups: 0, pressesSinceKeyup: 0, mousedowns: 0, mouseups: 0 };
  let inPress = false;
  let compositionEnded = false;
  const real = (event) => event.isTrusted;
  const pressOver = () => { inPress = compositionEnded = false; };
  addEventListener('keydown', (event) => {
    if (!real(event)) return;
    if (!(inPress && compositionEnded)) seen.pressesSinceKeyup += 1;
    inPress = true;
    compositionEnded = false;
  }, true);
  addEventListener('keyup', (event) => {
    if (!real(event)) return;
    seen.keyups += 1;
    seen.pressesSinceKeyup = 0;
    pressOver();
  }, true);
  addEventListener('compositionend', (event) => { if (real(event) && inPress) compositionEnded = true; }, true);
  addEventListener('mousedown', (event) => {
    if (!real(event)) return;
    pressOver();
    if (event.button <= 2) seen.mousedowns += 1;
  }, true);
  addEventListener('mouseup', (event) => {
    if (!real(event)) return;
    pressOver();
    if (event.button <= 1) seen.mouseups += 1;
  }, true);
  const unreachable = (x, y) => {
    if (x === null) return 0;
    const target = document.elementFromPoint(x, y);
    if (!target) return 1;
    const control = target.closest('button, input, select, textarea');
    return control && control.matches(':disabled') ? 1 : 0;
  };
  globalThis.__voxloomInputSeen = (pressX, pressY, releaseX, releaseY) =>
    [seen.keyups, seen.pressesSinceKeyup, seen.mousedowns, seen.mouseups,
     unreachable(pressX, pressY), unreachable(releaseX, releaseY)].join(',');
})();)JS";

// How often the page is asked while something waits.
constexpr guint kAskEveryMs = 5;
// A page that answers but takes nothing more for this long has nothing more on its way. A
// page busy most of the time answers between its tasks while the view hands it one key per
// round trip, a fraction of a second apart on a loaded machine: only a key that never comes
// goes quiet for this long.
constexpr auto kStallLimit = 1500ms;
// A page that does not answer for this long (hung) is no longer waited for.
constexpr auto kAnswerLimit = 5000ms;
// Under a WebDriver session, input after this long a pause waits for fresh counts: the
// session's own input may have reached the page meanwhile.
constexpr auto kPauseBeforeFreshCounts = 100ms;

// The kind of a user's event, as the page counts it: a press of a button the page gives no
// mousedown for, or a release it gives no mouseup for, is counted as none.
std::optional<InputKind> kind_of(const GdkEvent& event) {
    switch (event.type) {
    case GDK_KEY_PRESS:
        return InputKind::key_press;
    case GDK_KEY_RELEASE:
        return InputKind::key_release;
    case GDK_BUTTON_PRESS:
        return event.button.button <= GDK_BUTTON_SECONDARY ? InputKind::button_press : InputKind::pointer_other;
    case GDK_BUTTON_RELEASE:
        return event.button.button <= GDK_BUTTON_MIDDLE ? InputKind::button_release : InputKind::pointer_other;
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
        return InputKind::pointer_other;
    default:
        return std::nullopt;
    }
}

KeyEventFields fields_of(const GdkEventKey& key) {
    return {key.type == GDK_KEY_PRESS, key.time,          key.state, key.keyval, key.hardware_keycode,
            key.group};
}

// Whether the view's input method holds a composition (text not yet given to the page).
bool composing(WebKitWebView* view) {
    WebKitInputMethodContext* method = webkit_web_view_get_input_method_context(view);
    if (!method) return false;
    gchar* text = nullptr;
    webkit_input_method_context_get_preedit(method, &text, nullptr, nullptr);
    const bool holds_text = text && *text;
    g_free(text);
    return holds_text;
}

std::optional<PageInputSeen> parse_seen(const std::string& text) {
    unsigned long long keyups = 0;
    unsigned long long presses_since_keyup = 0;
    unsigned long long mousedowns = 0;
    unsigned long long mouseups = 0;
    int press_unreachable = 0;
    int release_unreachable = 0;
    if (std::sscanf(text.c_str(), "%llu,%llu,%llu,%llu,%d,%d", &keyups, &presses_since_keyup, &mousedowns, &mouseups,
                    &press_unreachable, &release_unreachable) != 6)
        return std::nullopt;
    return PageInputSeen{keyups, mousedowns, mouseups, press_unreachable != 0, release_unreachable != 0,
                         presses_since_keyup};
}

std::string point_argument(const std::optional<PageInput::Point>& point) {
    if (!point) return "null, null";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f, %.1f", point->x, point->y);
    return text;
}

}  // namespace

PageInput::PageInput(WebKitWebView* view, WebKitUserContentManager* content, bool automation)
    : view_(view), automation_(automation), order_(kStallLimit, kAnswerLimit), questions_(g_cancellable_new()) {
    assert_main_thread();
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    WebKitUserScript* counting =
        webkit_user_script_new_for_world(kCountingScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, counting);
    webkit_user_script_unref(counting);
    // "event" comes before the signal of the event's own kind, so an event that must wait
    // reaches nothing else.
    g_signal_connect(view_, "event", G_CALLBACK(on_event), this);
    // The view's own handler comes before these and stops every key it hands to the page.
    g_signal_connect_after(view_, "key-press-event", G_CALLBACK(on_key_passed_on), this);
    g_signal_connect_after(view_, "key-release-event", G_CALLBACK(on_key_passed_on), this);
    // Before the view's own handler, which shows the dialog.
    g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
    g_signal_connect(view_, "remove", G_CALLBACK(on_child_removed), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

PageInput::~PageInput() {
    assert_main_thread();
    g_cancellable_cancel(questions_);
    g_object_unref(questions_);
    if (tick_source_ != 0) g_source_remove(tick_source_);
    if (view_) {
        g_signal_handlers_disconnect_by_data(view_, this);
        g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    }
}

gboolean PageInput::on_event(GtkWidget*, GdkEvent* event, gpointer self) {
    bool stop = false;
    guarded("input event", [&] { stop = static_cast<PageInput*>(self)->arrive(event); });
    return stop ? TRUE : FALSE;
}

bool PageInput::arrive(GdkEvent* event) {
    const GdkEventType type = event->type;
    std::optional<KeyEventFields> key;
    if (type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE) {
        counted_key_.reset();
        key = fields_of(event->key);
        if (copies_.take_copy(*key)) return false;  // the view's own copy, back at once
    }
    // Meant for the dialog over the page: the view hands the page nothing meanwhile. Held
    // here, the user's OK to an alert waited for a page its alert stops, then went to the
    // page and was lost.
    if (order_.dialog_up() && !replaying_) return false;
    auto note_handed = [&] {
        note_point(*event);
        if (!key) return;
        copies_.handed(*key);
        counted_key_ = key;
        // The view's input method takes a modifier pressed while it composes: the page gets
        // no keydown of it (its release it does get).
        if (key->press && event->key.is_modifier && view_ && composing(view_)) order_.key_press_gives_no_keydown();
    };
    if (replaying_) {
        note_handed();
        return false;
    }
    // The view makes its click count from the press before these; while others wait they
    // would be one press too many.
    if (type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS) return order_.waiting();
    const auto kind = kind_of(*event);
    if (!kind) return false;
    const auto now = std::chrono::steady_clock::now();
    if (*kind != InputKind::pointer_other) {
        if (automation_ && !order_.waiting() && now - last_input_ >= kPauseBeforeFreshCounts) order_.need_fresh_counts();
        last_input_ = now;
    }
    if (order_.goes_on(*kind)) {
        note_handed();
        return false;
    }
    order_.wait(*kind, EventCopy(gdk_event_copy(event)), now);
    start_ticking();
    return true;
}

gboolean PageInput::on_key_passed_on(GtkWidget*, GdkEventKey* event, gpointer self) {
    guarded("key passed on", [&] {
        auto* input = static_cast<PageInput*>(self);
        // Reached only when the view passed the key on instead of handing it to the page.
        if (input->counted_key_ && *input->counted_key_ == fields_of(*event)) {
            if (input->counted_key_->press) input->order_.key_press_not_taken();
            else input->order_.key_release_not_taken();
            input->copies_.not_handed(*input->counted_key_);
        }
        input->counted_key_.reset();
    });
    return FALSE;
}

void PageInput::on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer self) {
    if (load_event != WEBKIT_LOAD_COMMITTED) return;
    guarded("new page", [&] {
        auto* input = static_cast<PageInput*>(self);
        ++input->document_;
        input->order_.new_page();
        input->hand_on(input->order_.release_all());
    });
}

// The page's script asks for a dialog and stops until the user answers it: what waits goes
// on now, while the view still hands it to the page, which takes it once the dialog is
// answered. Waiting, it was held until the window gave up on the silent page, then handed
// to a view that gave the dialog none of it (the user's OK to an alert was lost).
gboolean PageInput::on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self) {
    guarded("script dialog", [&] {
        auto* input = static_cast<PageInput*>(self);
        input->hand_on(input->order_.hand_all_on());
        input->order_.dialog_shown();
    });
    return FALSE;  // the view shows it, over the page, as its child
}

// The view's children are the dialogs it shows over the page: one going is the dialog
// answered.
void PageInput::on_child_removed(GtkContainer*, GtkWidget*, gpointer self) {
    guarded("dialog answered", [&] {
        auto* input = static_cast<PageInput*>(self);
        if (!input->order_.dialog_up()) return;
        input->hand_on(input->order_.dialog_gone(std::chrono::steady_clock::now()));
        if (input->ticking_needed()) input->start_ticking();
    });
}

void PageInput::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    guarded("page ended", [&] {
        auto* input = static_cast<PageInput*>(self);
        ++input->document_;
        input->order_.new_page();
        input->hand_on(input->order_.release_all());
    });
}

void PageInput::start_ticking() {
    if (tick_source_ == 0) tick_source_ = g_timeout_add(kAskEveryMs, on_tick, this);
    if (!asking_) ask_page();
}

gboolean PageInput::on_tick(gpointer self) {
    auto* input = static_cast<PageInput*>(self);
    guarded("input tick", [&] { input->tick(); });
    if (input->ticking_needed()) return G_SOURCE_CONTINUE;
    input->tick_source_ = 0;
    return G_SOURCE_REMOVE;
}

void PageInput::tick() {
    if (!ticking_needed()) return;
    if (!asking_) {
        ask_page();
        return;
    }
    const std::uint64_t give_ups = order_.give_ups();
    auto due = order_.tick(std::chrono::steady_clock::now());
    if (order_.give_ups() != give_ups) log::warn(kAppTarget, "[Voxloom] the page has not answered for 5 s: input goes on to it unordered");
    hand_on(std::move(due));
}

void PageInput::note_point(const GdkEvent& event) {
    const auto kind = kind_of(event);
    if (kind != InputKind::button_press && kind != InputKind::button_release) return;
    const Point point{event.button.x, event.button.y, ++points_handed_};
    (*kind == InputKind::button_press ? press_point_ : release_point_) = point;
}

void PageInput::ask_page() {
    assert_main_thread();
    if (!view_) return;
    asking_ = true;
    auto* asked = new Asked{this, document_, std::nullopt, std::nullopt};
    // Only a press or release the page has not taken yet is asked about.
    if (order_.in_flight(InputKind::button_press)) asked->press = press_point_;
    if (order_.in_flight(InputKind::button_release)) asked->release = release_point_;
    const std::string question =
        "__voxloomInputSeen(" + point_argument(asked->press) + ", " + point_argument(asked->release) + ")";
    webkit_web_view_evaluate_javascript(view_, question.c_str(), -1, kWorld, nullptr, questions_, on_seen, asked);
}

void PageInput::on_seen(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    std::optional<PageInputSeen> seen;
    if (value && jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        seen = parse_seen(text ? text : "");
        g_free(text);
    }
    const std::string failure = error ? error->message : "";
    if (error) g_error_free(error);
    if (value) g_object_unref(value);
    if (cancelled) return;  // the window is gone, and `input` with it
    guarded("page's input counts", [&] {
        PageInput* input = asked->input;
        input->asking_ = false;
        if (asked->document != input->document_) return;
        if (!seen) {
            // No document of the app's to ask (none loaded yet, or one that cannot answer):
            // nothing there is waited for.
            log::warn(kAppTarget, "[Voxloom] the page could not say what input it has seen: " + failure);
            input->hand_on(input->order_.release_all());
            return;
        }
        // A press or release found unreachable is owed no wait once; one handed since the
        // question was asked is not the one the answer is about.
        if (!asked->press || input->press_point_ != asked->press) seen->press_unreachable = false;
        if (!asked->release || input->release_point_ != asked->release) seen->release_unreachable = false;
        if (seen->press_unreachable) input->press_point_.reset();
        if (seen->release_unreachable) input->release_point_.reset();
        const std::uint64_t give_ups = input->order_.give_ups();
        auto due = input->order_.page_saw(*seen, std::chrono::steady_clock::now());
        if (input->order_.give_ups() != give_ups)
            log::warn(kAppTarget, "[Voxloom] input the window handed never reached the page (it saw " +
                                      std::to_string(seen->keyups) + " key releases, " + std::to_string(seen->mousedowns) +
                                      " presses, " + std::to_string(seen->mouseups) + " releases): not waited for");
        input->hand_on(std::move(due));
    });
}

void PageInput::hand_on(std::vector<EventCopy> events) {
    assert_main_thread();
    for (EventCopy& event : events) {
        if (!view_) return;
        replaying_ = true;
        gtk_widget_event(GTK_WIDGET(view_), event.get());
        replaying_ = false;
    }
    run_after_taken();
}

void PageInput::after_input_taken(std::function<void()> then) {
    assert_main_thread();
    after_taken_.push_back(std::move(then));
    order_.await_all_taken(std::chrono::steady_clock::now());
    run_after_taken();
    if (!after_taken_.empty()) start_ticking();
}

void PageInput::run_after_taken() {
    if (after_taken_.empty() || !order_.all_taken()) return;
    auto due = std::move(after_taken_);
    after_taken_.clear();
    for (auto& then : due) then();
}

}  // namespace voxloom::shell
