#pragma once
// The native file and folder dialogs (GtkFileChooserNative: the desktop portal's dialog
// where there is one, GTK's own elsewhere). Main thread only; the answer comes later.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/host.h"

namespace voxloom::shell {

struct FileDialogRequest {
    enum class Kind { OpenOne, OpenMany, Folder, Save };
    Kind kind = Kind::OpenOne;
    std::vector<app::FileFilter> filters;  // offered in this order; "*" matches every file
    std::string suggested_name;            // Save only: a name, or a path whose folder the dialog starts in
    std::string title;                     // empty: the dialog's own
};

// Shows the dialog, owned by `owner` when there is one, and calls `done` once with the
// chosen paths in the dialog's order: none when the user cancelled.
void show_file_dialog(GtkWindow* owner, const FileDialogRequest& request,
                      std::function<void(std::vector<std::string>)> done);

// The glob of an extension, matching either letter case: "mp3" -> "*.[mM][pP]3".
std::string extension_glob(const std::string& extension);

}  // namespace voxloom::shell
