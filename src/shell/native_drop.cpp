#include "shell/native_drop.h"

#include <string>
#include <utility>
#include <vector>

#include "app/intake/dropped_files.h"
#include "shell/callback_guard.h"
#include "shell/ui_thread.h"

namespace voxloom::shell {
namespace {

constexpr const char* kUriList = "text/uri-list";
constexpr const char* kStateKey = "voxloom-drag-state";

using DropKind = app::DragDropEvent::Kind;

// One file drag from another program over the view, as the backend hears of it.
struct DragState {
    app::Host* host = nullptr;
    bool inside = false;         // Enter was reported or waits for the drag's file list
    bool enter_waiting = false;  // the file list has not come yet
    bool drop_requested = false; // our own request for the dropped files is under way
    double enter_x = 0;
    double enter_y = 0;
    guint leave_source = 0;  // a reported Leave that a drop may still cancel

    ~DragState() {
        if (leave_source) g_source_remove(leave_source);
    }
};

bool offers_uri_list(GdkDragContext* context) {
    GdkAtom wanted = gdk_atom_intern_static_string(kUriList);
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == wanted) return true;
    return false;
}

// A drag that starts in the page, or that carries no file list, is the page's alone.
bool files_from_outside(GdkDragContext* context) {
    return gtk_drag_get_source_widget(context) == nullptr && offers_uri_list(context);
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

void report(DragState& state, DropKind kind, std::vector<std::string> paths = {}, double x = 0, double y = 0) {
    assert_main_thread();
    guarded("drag event", [&] {
        app::DragDropEvent event;
        event.kind = kind;
        event.paths = std::move(paths);
        event.x = x;
        event.y = y;
        app::on_drag_drop(*state.host, event);
    });
}

// The Enter that waited for the file list, with the position where the drag came in.
void report_enter(DragState& state, std::vector<std::string> paths) {
    state.enter_waiting = false;
    report(state, DropKind::Enter, std::move(paths), state.enter_x, state.enter_y);
}

gboolean report_leave(gpointer data) {
    auto* state = static_cast<DragState*>(data);
    state->leave_source = 0;
    if (state->enter_waiting) report_enter(*state, {});
    state->inside = false;
    report(*state, DropKind::Leave);
    return G_SOURCE_REMOVE;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint, gpointer data) {
    guarded("drag motion", [&] {
        if (!files_from_outside(context)) return;
        auto* state = static_cast<DragState*>(data);
        const double scale = gtk_widget_get_scale_factor(widget);
        if (state->leave_source) {  // left and came back before the Leave was reported
            g_source_remove(state->leave_source);
            state->leave_source = 0;
        }
        if (!state->inside) {
            // The web view asks for the drag's data as it comes in; its file list completes
            // the Enter (on_drag_data_received).
            state->inside = true;
            state->enter_waiting = true;
            state->enter_x = x * scale;
            state->enter_y = y * scale;
        }
        report(*state, DropKind::Over, {}, x * scale, y * scale);
    });
    return FALSE;  // the web view handles the motion too
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
    guarded("drag leave", [&] {
        auto* state = static_cast<DragState*>(data);
        // GTK sends a leave just before every drop: the Leave is reported only when no drop
        // follows in the same turn of the main loop.
        if (state->inside && !state->leave_source) state->leave_source = g_idle_add(report_leave, state);
    });
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data) {
    gboolean taken = FALSE;
    guarded("drop", [&] {
        auto* state = static_cast<DragState*>(data);
        if (state->leave_source) {
            g_source_remove(state->leave_source);
            state->leave_source = 0;
        }
        state->inside = false;
        if (!files_from_outside(context)) return;
        state->drop_requested = true;
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
        taken = TRUE;
    });
    return taken;  // TRUE keeps the drop from the web view
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                           guint, guint time, gpointer user_data) {
    auto* state = static_cast<DragState*>(user_data);
    if (!state->drop_requested) {
        // The web view's own request: its file list completes a waiting Enter; the data
        // goes on to the web view untouched.
        guarded("drag enter", [&] {
            if (state->enter_waiting && gtk_selection_data_get_target(data) == gdk_atom_intern_static_string(kUriList))
                report_enter(*state, file_paths(data));
        });
        return;
    }
    state->drop_requested = false;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    guarded("drop data", [&] { paths = file_paths(data); });
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (state->enter_waiting) report_enter(*state, paths);
    const double scale = gtk_widget_get_scale_factor(widget);
    report(*state, DropKind::Drop, std::move(paths), x * scale, y * scale);
}

}  // namespace

void attach_native_drop(WebKitWebView* view, app::Host& host) {
    assert_main_thread();
    auto* state = new DragState;
    state->host = &host;
    g_object_set_data_full(G_OBJECT(view), kStateKey, state, [](gpointer p) { delete static_cast<DragState*>(p); });
    // Connected before the web view's own handlers, which run last.
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), state);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), state);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), state);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), state);
}

}  // namespace voxloom::shell
