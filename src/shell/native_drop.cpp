#include "shell/native_drop.h"

#include <string>
#include <vector>

#include "app/intake/dropped_files.h"
#include "shell/callback_guard.h"

namespace voxloom::shell {
namespace {

constexpr const char* kUriList = "text/uri-list";
constexpr const char* kPendingKey = "voxloom-drop-pending";

bool offers_uri_list(GdkDragContext* context) {
    GdkAtom wanted = gdk_atom_intern_static_string(kUriList);
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == wanted) return true;
    return false;
}

// Local files of a uri-list, in its order; other addresses are left out.
std::vector<std::string> file_paths(GtkSelectionData* data) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
    gboolean taken = FALSE;
    guarded("drop", [&] {
        // A drag that starts in the page, or that carries no file list, is the page's.
        if (gtk_drag_get_source_widget(context) != nullptr || !offers_uri_list(context)) return;
        g_object_set_data(G_OBJECT(widget), kPendingKey, GINT_TO_POINTER(1));
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
        taken = TRUE;
    });
    return taken;  // TRUE keeps the drop from the web view
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                           guint, guint time, gpointer host) {
    if (!g_object_get_data(G_OBJECT(widget), kPendingKey)) return;  // the web view's own request
    g_object_set_data(G_OBJECT(widget), kPendingKey, nullptr);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    guarded("drop data", [&] { paths = file_paths(data); });
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    guarded("drop event", [&] {
        const int scale = gtk_widget_get_scale_factor(widget);
        app::DragDropEvent event;
        event.kind = app::DragDropEvent::Kind::Drop;
        event.paths = std::move(paths);
        event.x = static_cast<double>(x) * scale;
        event.y = static_cast<double>(y) * scale;
        app::on_drag_drop(*static_cast<app::Host*>(host), event);
    });
}

}  // namespace

void attach_native_drop(WebKitWebView* view, app::Host& host) {
    // Connected before the web view's own handlers, which run last.
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), &host);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), &host);
}

}  // namespace voxloom::shell
