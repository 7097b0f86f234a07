#include "app/intake/intake_commands.h"

#include "app/core/host.h"

#include "app/intake/dropped_files.h"
#include "app/intake/input_expansion.h"
#include "app/intake/listed_inputs.h"
#include "app/intake/untaken_names.h"

namespace voxloom::app {
namespace {

// The files left out for their names or their paths' length, and the folders that could
// not be read, are told to the page beside the reply, which keeps its shape: the list of
// the files taken.
Result<Json> run_expand_inputs(CommandCall& call) {
    ExpandedInputs expanded = expand_inputs(call.args.texts("paths"));
    tell_not_taken(call.host, expanded.not_taken);
    tell_too_long(call.host, expanded.too_long);
    tell_unread(call.host, expanded.unread, expanded.unread_errors, expanded.unread_causes);
    return Json(std::move(expanded.taken));
}

// The page no longer holds these paths (their items were removed).
Result<Json> run_release_inputs(CommandCall& call) {
    release_inputs(call.args.texts("paths"));
    return Json();
}

Result<Json> run_save_dropped_file(CommandCall& call) {
    const auto path = save_dropped_file(call.args.text("file_name"), call.args.text("base64_data"));
    return path ? Json(*path) : Json();
}

Result<Json> run_save_dropped_chunk(CommandCall& call) {
    DroppedChunkCall chunk;
    chunk.file_token = call.args.text("file_token");
    chunk.tail = call.args.text("tail");
    if (call.has_byte_body) chunk.raw_body = call.raw_body;
    chunk.headers = call.headers;
    return save_dropped_chunk(chunk);
}

}  // namespace

CommandBodies intake_command_bodies() {
    return {
        {"expand_inputs", run_expand_inputs},
        {"release_inputs", run_release_inputs},
        {"save_dropped_file", run_save_dropped_file},
        {"save_dropped_chunk", run_save_dropped_chunk},
    };
}

}  // namespace voxloom::app
