/*
 * Opens GTK native file choosers and hands the chosen paths back through a callback.
 * show_file_dialog takes the kind's action and label from a table and sets up selection, save
 * naming and filters. It then connects the response signal with a heap-allocated PendingDialog
 * that holds the callback. on_response takes that allocation over, reads local paths on accept,
 * drops the dialog and calls the callback; extension_glob builds the filter patterns.
 */
#include "shell/file_dialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "shell/callback_guard.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

// One row per dialog kind: the chooser action and the accept button's label, "_" marking its
// mnemonic.
struct DialogRow {
    FileDialogRequest::Kind kind;
    GtkFileChooserAction action;
    const char* accept_label;
};

constexpr DialogRow kDialogs[] = {
    {FileDialogRequest::Kind::OpenOne, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open"},
    {FileDialogRequest::Kind::OpenMany, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open"},
    {FileDialogRequest::Kind::Folder, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select"},
    {FileDialogRequest::Kind::Save, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save"},
};

// Linear search of the four rows; a kind without a row would fall back to the first, an open
// dialog.
const DialogRow& row_of(FileDialogRequest::Kind kind) {
    for (const DialogRow& row : kDialogs)
        if (row.kind == kind) return row;
    return kDialogs[0];
}

// Carries the callback through the signal's gpointer; allocated in show_file_dialog, deleted in
// on_response.
struct PendingDialog {
    std::function<void(std::vector<std::string>)> done;
};

// GTK 3's file chooser through the desktop portal hands the portal's files over last first
// (it prepends each one to its list); its own dialog keeps their order. GTK takes the portal
// when GTK_USE_PORTAL is 1 or inside a Flatpak sandbox. Remove with the move to GTK 4.
namespace gtk3_portal_order {
bool files_come_reversed() {
    const char* use = g_getenv("GTK_USE_PORTAL");
    return (use != nullptr && use[0] == '1') || g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
}
}  // namespace gtk3_portal_order

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_files(chooser);
    for (GSList* item = files; item; item = item->next) {
        // A file with no local path yields null and is skipped, so fewer paths than chosen files
        // can come back.
        if (char* path = g_file_get_path(G_FILE(item->data))) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_slist_free_full(files, g_object_unref);
    // Files A, B, C chosen through the portal arrive as C, B, A and are turned back into A, B, C.
    if (gtk3_portal_order::files_come_reversed()) std::reverse(paths.begin(), paths.end());
    return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    assert_main_thread();
    // Owns the PendingDialog from here, so it is freed when this returns, whatever the response.
    std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    std::vector<std::string> paths;
    guarded("file dialog", [&] {
        if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    });
    g_object_unref(dialog);
    // A separate guard: if reading the files threw, the callback still runs once, with no paths.
    guarded("file dialog answer", [&] { pending->done(std::move(paths)); });
}

}  // namespace

std::string extension_glob(const std::string& extension) {
    // A lone "*" stays as it is and matches every file, not only names after a dot.
    if (extension == "*") return "*";
    std::string glob = "*.";
    for (const char c : extension) {
        // Cast first: isalpha, tolower and toupper take only unsigned char values, and bytes above
        // 0x7F are negative where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            glob += '[';
            glob += static_cast<char>(std::tolower(u));
            glob += static_cast<char>(std::toupper(u));
            glob += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            glob += '[';
            glob += c;
            glob += ']';
        } else {
            glob += c;
        }
    }
    return glob;
}

void show_file_dialog(GtkWindow* owner, const FileDialogRequest& request,
                      std::function<void(std::vector<std::string>)> done) {
    assert_main_thread();
    const DialogRow& row = row_of(request.kind);
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), owner, row.action, row.accept_label, "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.kind == FileDialogRequest::Kind::OpenMany);
    if (request.kind == FileDialogRequest::Kind::Save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        // A suggested path names the folder the dialog starts in, and the name in it.
        const std::filesystem::path suggested(request.suggested_name);
        std::error_code ec;
        // With /tmp/out present, "/tmp/out/a.mp3" starts there with the name a.mp3; a bare "a.mp3"
        // has no parent and sets only the name.
        if (suggested.has_parent_path() && std::filesystem::is_directory(suggested.parent_path(), ec))
            gtk_file_chooser_set_current_folder(chooser, suggested.parent_path().c_str());
        const std::string name = suggested.filename().string();
        if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
    }
    if (request.kind != FileDialogRequest::Kind::Folder) {
        for (const app::FileFilter& filter : request.filters) {
            GtkFileFilter* gtk_filter = gtk_file_filter_new();
            gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
            for (const std::string& extension : filter.extensions)
                gtk_file_filter_add_pattern(gtk_filter, extension_glob(extension).c_str());
            gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
        }
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new PendingDialog{std::move(done)});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace voxloom::shell
