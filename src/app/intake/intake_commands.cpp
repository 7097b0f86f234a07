#include "app/intake/intake_commands.h"

#include "app/export/text_export.h"
#include "app/export/transcript_drafts.h"
#include "app/intake/dropped_files.h"
#include "app/intake/input_expansion.h"

namespace voxloom::app {
namespace {

Json path_or_null(const std::optional<std::string>& path) { return path ? Json(*path) : Json(); }

Result<Json> run_expand_inputs(CommandCall& call) { return Json(expand_inputs(call.args.texts("paths"))); }

Result<Json> run_save_dropped_file(CommandCall& call) {
    return path_or_null(save_dropped_file(call.args.text("file_name"), call.args.text("base64_data")));
}

Result<Json> run_save_dropped_chunk(CommandCall& call) {
    DroppedChunkCall chunk;
    chunk.file_token = call.args.text("file_token");
    chunk.tail = call.args.text("tail");
    if (call.has_byte_body) chunk.raw_body = call.raw_body;
    chunk.headers = call.headers;
    return save_dropped_chunk(chunk);
}

Result<Json> run_save_draft(CommandCall& call) {
    auto path = save_draft(call.args.text("task_id"), call.args.text("content"), call.args.opt_value("segments"));
    if (!path) return make_error(path.error());
    return Json(path.value());
}

Result<Json> run_list_drafts(CommandCall&) { return list_drafts(); }

Result<Json> run_delete_draft(CommandCall& call) {
    if (Status deleted = delete_draft(call.args.text("task_id")); !deleted) return make_error(deleted.error());
    return Json();
}

Result<Json> run_write_text_file(CommandCall& call) {
    return Json(write_text_file(call.args.text("path"), call.args.text("content")));
}

Result<Json> run_save_file(CommandCall& call) {
    SaveFileRequest request;
    request.content = call.args.text("content");
    request.format_name = call.args.text("format_name");
    request.default_filename = call.args.text("default_filename");
    request.segments = call.args.opt_value("segments");
    return path_or_null(save_file(call.host, request));
}

}  // namespace

CommandBodies intake_command_bodies() {
    return {
        {"expand_inputs", run_expand_inputs},
        {"save_dropped_file", run_save_dropped_file},
        {"save_dropped_chunk", run_save_dropped_chunk},
        {"save_draft", run_save_draft},
        {"list_drafts", run_list_drafts},
        {"delete_draft", run_delete_draft},
        {"write_text_file", run_write_text_file},
        {"save_file", run_save_file},
    };
}

}  // namespace voxloom::app
