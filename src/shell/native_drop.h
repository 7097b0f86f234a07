#pragma once
// Files dragged onto the window from the desktop reach the backend (app/intake/dropped_files.h):
// the drag's Enter with its files, each Over, a Leave without a drop, and the Drop with the
// paths ("files-dropped" and "file-dropped"), so the page needs no copy of the files. Only
// drags of files from other programs are taken: drags inside the page, and drops of text
// or links, stay with the web view. The web view still sees the drag pass over it (so the
// page can show its drop zone) and a leave at the end.
#include <webkit2/webkit2.h>

#include "app/core/host.h"

namespace voxloom::shell {

// Main thread; `host` must outlive the view.
void attach_native_drop(WebKitWebView* view, app::Host& host);

}  // namespace voxloom::shell
