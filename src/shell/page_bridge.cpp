#include "shell/page_bridge.h"

#include <memory>
#include <string>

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
// of the call's objects then. A call that is never answered (the program ended first)
// keeps them: they must not be let go of on another thread.
class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // The value keeps the order of its members (see CommandBody).
    void answer(const Result<OrderedJson>& result) {
        if (!reply_) return;
        if (!result) {
            webkit_script_message_reply_return_error_message(reply_, result.error().c_str());
        } else {
            const std::string text = json::to_compact(result.value());
            JSCValue* value = jsc_value_new_from_json(context_, text.c_str());
            if (!value) value = jsc_value_new_null(context_);
            webkit_script_message_reply_return_value(reply_, value);
            g_object_unref(value);
        }
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
        reply_ = nullptr;
        context_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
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
    : content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))), host_(host), ui_(ui) {
    const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
    handler_id_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeChannel, nullptr);
}

PageBridge::~PageBridge() {
    webkit_user_content_manager_unregister_script_message_handler(content_, kBridgeChannel);
    g_signal_handler_disconnect(content_, handler_id_);
    g_object_unref(content_);
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    bool handled = false;
    guarded("bridge call", [&] {
        static_cast<PageBridge*>(self)->handle(message, pending);
        handled = true;
    });
    // A call whose handling failed is still answered (ignored when it was already).
    if (!handled) pending->answer(make_error("the shell could not handle this call"));
    return TRUE;
}

void PageBridge::handle(JSCValue* message, const std::shared_ptr<PendingReply>& pending) {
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
