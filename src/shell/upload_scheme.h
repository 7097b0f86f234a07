#pragma once
// The `voxloom` scheme: the upload channel. Each request's body is read on the main
// thread without blocking it (at most the upload limit and one byte more), then the
// backend's handler (app/intake/upload_endpoint.h) works out the reply on a thread of its own,
// and the reply is sent from the main thread.
#include <webkit2/webkit2.h>

#include "shell/ui_thread.h"

namespace voxloom::shell {

void register_upload_scheme(WebKitWebContext* context, UiThread& ui);

}  // namespace voxloom::shell
