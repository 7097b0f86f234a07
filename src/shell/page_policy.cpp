/*
 * Hooks the view's policy, load, load-failure, process-end and close signals to handlers that
 * share one heap `PolicyState` per view. Navigations go through only to the app's origin, plus
 * `about:blank` under automation; new windows are always refused, and responses the view cannot
 * show are ignored rather than downloaded. A load start is passed to the host. A page process that
 * ends other than by the API brings back the start address, at most `max_page_reloads` times per
 * run.
 */
#include "shell/page_policy.h"

#include <string>

#include "common/logging.h"
#include "shell/app_uri.h"
#include "shell/callback_guard.h"
#include "shell/gtk_host.h"
#include "shell/main_window.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

using log::kAppTarget;

// `reloads` is never reset, so the cap holds for the whole run, not per page.
struct PolicyState {
    GtkHost* host;
    PagePolicyOptions options;
    int reloads = 0;
};

// A null address is refused. `about:blank` must match exactly and only under automation, so
// `about:blank#x` is refused.
bool allowed_address(const PolicyState& state, const char* uri) {
    if (!uri) return false;
    if (is_app_origin_uri(uri)) return true;
    return state.options.automation && std::string(uri) == "about:blank";
}

// Serves both navigation and new-window decisions; null when the action carries no request, which
// the callers log as "(none)".
const char* navigation_uri(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    return request ? webkit_uri_request_get_uri(request) : nullptr;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    guarded("navigation policy", [&] {
        auto* state = static_cast<PolicyState*>(data);
        // Every branch, the default one included, either uses or ignores the decision. Returning
        // TRUE below then keeps WebKit's own default from deciding as well.
        switch (type) {
            case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
                const char* uri = navigation_uri(decision);
                if (allowed_address(*state, uri)) {
                    webkit_policy_decision_use(decision);
                } else {
                    log::warn(kAppTarget, std::string("[Voxloom] navigation refused: ") + (uri ? uri : "(none)"));
                    webkit_policy_decision_ignore(decision);
                }
                return;
            }
            case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
                const char* uri = navigation_uri(decision);
                log::warn(kAppTarget, std::string("[Voxloom] new window refused: ") + (uri ? uri : "(none)"));
                webkit_policy_decision_ignore(decision);
                return;
            }
            case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
                auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                if (webkit_response_policy_decision_is_mime_type_supported(response))
                    webkit_policy_decision_use(decision);
                else
                    webkit_policy_decision_ignore(decision);  // never a download
                return;
            }
            default:
                webkit_policy_decision_ignore(decision);
        }
    });
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    guarded("page load", [&] {
        if (event == WEBKIT_LOAD_STARTED) static_cast<PolicyState*>(data)->host->page_loading();
    });
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    guarded("page load failure", [&] {
        // A cancelled load, or one stopped by a policy decision (such as a response ignored
        // above), is expected and not logged.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            return;
        log::error(kAppTarget, std::string("[Voxloom] page load failed: ") + (uri ? uri : "") + ": " +
                                   (error ? error->message : "unknown error"));
    });
    // FALSE leaves the failure to any other handler and to the view's default handling.
    return FALSE;
}

void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    guarded("page process end", [&] {
        auto* state = static_cast<PolicyState*>(data);
        const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                          : reason == WEBKIT_WEB_PROCESS_CRASHED             ? "it crashed"
                                                                             : "it was ended";
        // An end asked for through the API is neither logged nor counted. The reason text above is
        // only used past this point.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        // With the default cap of 3, the first three ends each reload; the fourth logs "not
        // reloading again" and leaves the view as it is.
        if (state->reloads >= state->options.max_page_reloads) {
            log::error(kAppTarget, std::string("[Voxloom] the page's process ended (") + why + "); not reloading again");
            return;
        }
        ++state->reloads;
        log::error(kAppTarget, std::string("[Voxloom] the page's process ended (") + why + "); reloading the page");
        // Loads the app's start address, not whatever page the process showed when it ended.
        webkit_web_view_load_uri(view, app_start_uri().c_str());
    });
}

// The view itself asks to close (the automation session ends): that is no request of the
// user's for the page to answer, so the window goes at once.
void on_close(WebKitWebView* view, gpointer) {
    guarded("page close", [&] {
        // If the view is not yet inside a window, its toplevel is not a `GtkWindow` and nothing is
        // destroyed.
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
    });
}

}  // namespace

void apply_page_policy(WebKitWebView* view, GtkHost& host, const PagePolicyOptions& options) {
    assert_main_thread();
    auto* state = new PolicyState{&host, options};
    // The state is deleted only by this handler's destroy notify; the other four handlers reuse
    // the same pointer without one.
    g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), state,
                          [](gpointer data, GClosure*) { delete static_cast<PolicyState*>(data); }, GConnectFlags(0));
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), state);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), state);
    g_signal_connect(view, "close", G_CALLBACK(on_close), state);
}

}  // namespace voxloom::shell
