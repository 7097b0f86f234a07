#pragma once
// The web context of the main window: where the page keeps its storage between runs,
// the program's two schemes, the languages the page sees, no downloads, and, in the
// automation mode, the WebDriver session.
#include <webkit2/webkit2.h>

#include "shell/ui_thread.h"

namespace voxloom::shell {

class MainWindow;

struct WebContextOptions {
    bool automation = false;
};

// A new context (the caller owns the reference). With `automation`, a session asking for
// a view gets the main window's, which `window` points to by then.
WebKitWebContext* create_web_context(const WebContextOptions& options, UiThread& ui, MainWindow* const* window);

}  // namespace voxloom::shell
