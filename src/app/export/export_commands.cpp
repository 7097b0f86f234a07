/*
 * Adapts the draft and export commands to the command table: each body reads its named arguments
 * from the call, calls the draft or text-export function, and turns a failed Status or Result into
 * a refused call through make_error, otherwise answering JSON.
 */
#include "app/export/export_commands.h"

#include "app/core/app_state.h"
#include "app/export/text_export.h"
#include "app/export/transcript_drafts.h"

namespace voxloom::app {
namespace {

// Answers the saved draft's path as a JSON string; the optional segments are passed on as given.
Result<Json> run_save_draft(CommandCall& call) {
    auto path = save_draft(call.args.text("task_id"), call.args.text("content"), call.args.opt_value("segments"));
    if (!path) return make_error(path.error());
    return Json(path.value());
}

Result<Json> run_list_drafts(CommandCall&) { return list_drafts(); }

// Success answers an empty Json value; a failed delete carries its error text.
Result<Json> run_delete_draft(CommandCall& call) {
    if (Status deleted = delete_draft(call.args.text("task_id")); !deleted) return make_error(deleted.error());
    return Json();
}

// A refused or failed write is not an error here: the call answers false.
Result<Json> run_write_text_file(CommandCall& call) {
    return Json(write_text_file(call.args.text("path"), call.args.text("content")));
}

Result<Json> run_save_file(CommandCall& call) {
    SaveFileRequest request;
    request.content = call.args.text("content");
    request.format_name = call.args.text("format_name");
    request.default_filename = call.args.text("default_filename");
    request.dialog_title = call.args.opt_text("dialog_title").value_or("");
    request.segments = call.args.opt_value("segments");
    request.start_folder = get_save_path(call.state);
    // A cancel answers nothing; a failure is a refused call with its reason.
    std::string failure;
    const auto saved = save_file(call.host, request, &failure);
    if (!saved && !failure.empty()) return make_error(failure);
    return saved ? Json(*saved) : Json();
}

}  // namespace

CommandBodies export_command_bodies() {
    return {
        {"save_draft", run_save_draft},
        {"list_drafts", run_list_drafts},
        {"delete_draft", run_delete_draft},
        {"write_text_file", run_write_text_file},
        {"save_file", run_save_file},
    };
}

}  // namespace voxloom::app
