#include "shell/page_bridge.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "common/logging.h"
#include "shell/app_uri.h"
#include "shell/bridge_message.h"
#include "shell/bridge_script.h"
#include "shell/builtin_commands.h"
#include "shell/callback_guard.h"
#include "shell/event_script.h"
#include "shell/main_window.h"
#include "shell/page_grant.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {

// One taken call's way back to the page: answered once, from any thread, as a script made
// on the answering thread that the main thread hands to the view. A call dropped
// unanswered (a dialog that went with its window, work given up) is answered with an error
// when it goes. Nothing of the page is held: only the call's id and the host, which the
// main thread uses only while it runs (the shell closes the main thread's work before the
// host goes).
class PageCall {
public:
    PageCall(GtkHost& host, std::string id) : host_(&host), id_(std::move(id)) {}
    PageCall(const PageCall&) = delete;
    PageCall& operator=(const PageCall&) = delete;
    ~PageCall() { answer(make_error("the call was dropped before it was answered")); }

    // The value keeps the order of its members (see CommandBody).
    void answer(const Result<OrderedJson>& result) {
        if (answered_.exchange(true)) return;
        std::string script = result ? answer_script(id_, true, json::to_compact(result.value()))
                                    : answer_script(id_, false, result.error());
        ui_thread().run([host = host_, script = std::move(script)] { host->deliver_answer(script); });
    }

private:
    GtkHost* host_;
    std::string id_;
    std::atomic<bool> answered_{false};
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

PageBridge::PageBridge(WebKitUserContentManager* content, GtkHost& host)
    : content_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content))), host_(host) {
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
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
    assert_main_thread();
    auto* bridge = static_cast<PageBridge*>(self);
    std::optional<std::string> refusal = std::string("the shell could not handle this call");
    guarded("bridge call", [&] { refusal = bridge->handle(message_text(message)); });
    // The reply is answered here and now, while WebKit's values for this message live.
    if (refusal) {
        webkit_script_message_reply_return_error_message(reply, refusal->c_str());
    } else {
        JSCValue* taken = jsc_value_new_null(jsc_value_get_context(message));
        webkit_script_message_reply_return_value(reply, taken);
        g_object_unref(taken);
    }
    return TRUE;
}

std::optional<std::string> PageBridge::handle(const std::string& message_json) {
    assert_main_thread();
    MainWindow* window = host_.window();
    const char* uri = window && window->view() ? webkit_web_view_get_uri(window->view()) : nullptr;
    if (!uri || !is_app_origin_uri(uri)) {
        log::warn(kAppTarget, std::string("[Voxloom] bridge call refused from ") + (uri ? uri : "(no page)"));
        return std::string("bridge calls are served to the app's own page only");
    }

    auto parsed = parse_bridge_message(message_json);
    if (!parsed) return parsed.error();
    BridgeMessage call = std::move(parsed).value();
    // From here on every answer, a refusal too, goes back under the call's id.
    auto pending = std::make_shared<PageCall>(host_, std::move(call.id));

    if (is_builtin_command(call.cmd)) {
        if (!builtin_granted(call.cmd)) {
            pending->answer(make_error(acl_refusal(call.cmd)));
            return std::nullopt;
        }
        run_builtin(call.cmd, call.args, host_, [pending](Result<Json> result) {
            pending->answer(result ? Result<OrderedJson>(OrderedJson(result.value())) : make_error(result.error()));
        });
        return std::nullopt;
    }
    if (!dispatcher_) {
        pending->answer(make_error("command `" + call.cmd + "` was not run: the program is starting"));
        return std::nullopt;
    }
    app::CommandRequest request{call.cmd, std::move(call.args), {}};
    const std::string name = request.name;
    const app::Handling handling = dispatcher_->dispatch(
        std::move(request), [pending](Result<OrderedJson> result) { pending->answer(result); });
    if (handling == app::Handling::NotHandled) pending->answer(make_error(app::unknown_command_message(name)));
    return std::nullopt;
}

}  // namespace voxloom::shell
