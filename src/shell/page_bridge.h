#pragma once
// The bridge channel's handler on the shell's side: every call of the page arrives here
// (script message with reply), is checked and goes to a built-in or to the command
// dispatcher; its answer goes back as the resolved value or the rejection text.
//
// Calls are served only while the view shows the app's own origin: a page of any other
// origin is refused before anything runs.
#include <webkit2/webkit2.h>

#include <memory>

#include "app/core/command_dispatcher.h"
#include "shell/gtk_host.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {

class PendingReply;

class PageBridge {
public:
    // Registers the channel on `content`; the dispatcher is set later, when it exists.
    PageBridge(WebKitUserContentManager* content, GtkHost& host, UiThread& ui);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // Main thread; calls of program commands before it is set are refused.
    void set_dispatcher(app::CommandDispatcher* dispatcher) { dispatcher_ = dispatcher; }

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void handle(JSCValue* message, const std::shared_ptr<PendingReply>& pending);

    WebKitUserContentManager* content_;
    JSCContext* values_;  // where answers' values are made (main thread)
    gulong handler_id_ = 0;
    GtkHost& host_;
    UiThread& ui_;
    app::CommandDispatcher* dispatcher_ = nullptr;
};

}  // namespace voxloom::shell
