#pragma once
// The bridge channel's handler on the shell's side: every call of the page arrives here
// (script message with reply), is checked and goes to a built-in or to the command
// dispatcher.
//
// The message's reply is answered before the handler returns, while the JavaScript values
// WebKit made for the message are certainly alive: with null when the call was taken, or
// with the refusal's text. The command's own answer, which may come minutes later, goes
// back as text only, a script the view evaluates (GtkHost::deliver_answer) that hands it to
// the page's bridge script under the call's id. No JavaScript value or context is kept
// past the handler: WebKit releases the context it makes message values in once it has
// been idle a while and makes a new one for the next message, and a value made late in a
// context of an earlier life corrupts the web engine's heap.
//
// Calls are served only while the view shows the app's own origin: a page of any other
// origin is refused before anything runs, and answers reach only a page of that origin.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "app/core/command_dispatcher.h"
#include "shell/gtk_host.h"

namespace voxloom::shell {

class PageBridge {
public:
    // Registers the channel on `content`; the dispatcher is set later, when it exists.
    PageBridge(WebKitUserContentManager* content, GtkHost& host);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // Main thread; calls of program commands before it is set are refused.
    void set_dispatcher(app::CommandDispatcher* dispatcher) { dispatcher_ = dispatcher; }

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    // Takes the call (its answer comes later under its id), or the text it is refused with.
    std::optional<std::string> handle(const std::string& message_json);

    WebKitUserContentManager* content_;
    gulong handler_id_ = 0;
    GtkHost& host_;
    app::CommandDispatcher* dispatcher_ = nullptr;
};

}  // namespace voxloom::shell
