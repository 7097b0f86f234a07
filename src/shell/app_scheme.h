#pragma once
// The `app` scheme: serves the embedded page on the app's origin (app://localhost), with
// the content security policy on every HTML file.
#include <webkit2/webkit2.h>

namespace voxloom::shell {

void register_app_scheme(WebKitWebContext* context);

}  // namespace voxloom::shell
