#include "shell/page_bridge.h"

#include <memory>
#include <string>
#include <utility>

#include "common/logging.h"
#include "shell/app_uri.h"
#include "shell/bridge_message.h"
#include "shell/bridge_script.h"
#include "shell/builtin_commands.h"
#include "shell/callback_guard.h"
#include "shell/main_window.h"
#include "shell/page_grant.h"

namespace voxloom::shell {

// One call's way back to the page. Answered once, on the main thread, which also lets go
// of the reply then. The answer's value is made in the bridge's own context, never in the
// context WebKit made the message in: WebKit drops that one when it idles, and a call may be
// answered minutes later, after the page reloaded or the window closed (the reply then goes
// nowhere). A call dropped unanswered (a dialog that went with its window, work left when the
// shell closed) is answered with an error from the main thread; once the main loop has ended
// its objects are kept: they must not be let go of on another thread.
class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* values)
        : reply_(webkit_script_message_reply_ref(reply)), values_(JSC_CONTEXT(g_object_ref(values))) {
        assert_main_thread();
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        if (!reply_) return;
        ui_thread().run([reply = reply_, values = values_] {
            finish(reply, values, make_error("the call was dropped before it was answered"));
        });
    }

    // The value keeps the order of its members (see CommandBody).
    void answer(const Result<OrderedJson>& result) {
        if (!reply_) return;
        finish(std::exchange(reply_, nullptr), std::exchange(values_, nullptr), result);
    }

private:
    static void finish(WebKitScriptMessageReply* reply, JSCContext* values, const Result<OrderedJson>& result) {
        assert_main_thread();
        if (!result) {
            webkit_script_message_reply_return_error_message(reply, result.error().c_str());
        } else {
            const std::string text = json::to_compact(result.value());
            JSCValue* value = jsc_value_new_from_json(values, text.c_str());
            if (!value) {
                jsc_context_clear_exception(values);
                value = jsc_value_new_null(values);
            }
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
        }
        webkit_script_message_reply_unref(reply);
        g_object_unref(values);
    }

    WebKitScriptMessageReply* reply_;
    JSCContext* values_;
};

namespace {

using log::kAppTarget;

std::string message_text(JSCValue* message) {
    char* json = jsc_value_to_json(message, 0);
    std::string text = json ? json : "";
    g_free(json);
    return text;
}

}  // namespace

PageBridge::PageBridge(WebKitUserContentManager* content, GtkHost& host, UiThread& ui)
    : content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))), values_(jsc_context_new()), host_(host), ui_(ui) {
    assert_main_thread();
    const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
    handler_id_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeChannel, nullptr);
}

PageBridge::~PageBridge() {
    assert_main_thread();
    webkit_user_content_manager_unregister_script_message_handler(content_, kBridgeChannel);
    g_signal_handler_disconnect(content_, handler_id_);
    g_object_unref(content_);
    g_object_unref(values_);  // calls still waiting hold their own reference
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
    auto* bridge = static_cast<PageBridge*>(self);
    auto pending = std::make_shared<PendingReply>(reply, bridge->values_);
    bool handled = false;
    guarded("bridge call", [&] {
        bridge->handle(message, pending);
        handled = true;
    });
    // A call whose handling failed is still answered (ignored when it was already).
    if (!handled) pending->answer(make_error("the shell could not handle this call"));
    return TRUE;
}

void PageBridge::handle(JSCValue* message, const std::shared_ptr<PendingReply>& pending) {
    assert_main_thread();
    MainWindow* window = host_.window();
    const char* uri = window && window->view() ? webkit_web_view_get_uri(window->view()) : nullptr;
    if (!uri || !is_app_origin_uri(uri)) {
        log::warn(kAppTarget, std::string("[Voxloom] bridge call refused from ") + (uri ? uri : "(no page)"));
        pending->answer(make_error("bridge calls are served to the app's own page only"));
        return;
    }

    auto parsed = parse_bridge_message(message_text(message));
    if (!parsed) {
        pending->answer(make_error(parsed.error()));
        return;
    }
    BridgeMessage call = std::move(parsed).value();

    if (is_builtin_command(call.cmd)) {
        if (!builtin_granted(call.cmd)) {
            pending->answer(make_error(acl_refusal(call.cmd)));
            return;
        }
        run_builtin(call.cmd, call.args, host_, [pending](Result<Json> result) {
            pending->answer(result ? Result<OrderedJson>(OrderedJson(result.value())) : make_error(result.error()));
        });
        return;
    }
    if (!dispatcher_) {
        pending->answer(make_error("command `" + call.cmd + "` was not run: the program is starting"));
        return;
    }
    app::CommandRequest request{call.cmd, std::move(call.args), {}};
    const std::string name = request.name;
    const app::Handling handling =
        dispatcher_->dispatch(std::move(request), [this, pending](Result<OrderedJson> result) {
            ui_.post([pending, result = std::move(result)] { pending->answer(result); });
        });
    if (handling == app::Handling::NotHandled) pending->answer(make_error(app::unknown_command_message(name)));
}

}  // namespace voxloom::shell
