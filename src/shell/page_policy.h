#pragma once
// What the main window's web view may do: show the app's own origin and nothing else
// (other addresses, new windows and downloads are refused), start a fresh event queue at
// every page load, come back after its page process died, and close with its window.
#include <webkit2/webkit2.h>

namespace voxloom::shell {

class GtkHost;

struct PagePolicyOptions {
    bool automation = false;   // WebDriver's empty start page is allowed too
    int max_page_reloads = 3;  // reloads after a page process died, per run
};

// Main thread; `host` must outlive the view.
void apply_page_policy(WebKitWebView* view, GtkHost& host, const PagePolicyOptions& options);

}  // namespace voxloom::shell
