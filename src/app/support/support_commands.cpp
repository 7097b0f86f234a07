/*
 * Maps each housekeeping command name to a body that forwards to the matching support function;
 * only frontend_diag reads the call's arguments, and the table goes to whatever dispatches
 * CommandBodies.
 */
#include "app/support/support_commands.h"

#include "app/support/diagnostics_bundle.h"
#include "app/support/frontend_diag.h"
#include "app/support/hardware_summary.h"
#include "app/support/logs_folder.h"
#include "app/support/temp_files.h"

namespace voxloom::app {

CommandBodies support_command_bodies() {
    return {
        {"get_hardware_summary", [](CommandCall&) -> Result<Json> { return get_hardware_summary(); }},
        {"get_temp_usage", [](CommandCall&) -> Result<Json> { return get_temp_usage(); }},
        {"clean_temp_files", [](CommandCall&) -> Result<Json> { return clean_temp_files(); }},
        {"open_logs_folder", [](CommandCall&) { return open_logs_folder(); }},
        {"export_diagnostics", [](CommandCall&) { return export_diagnostics(); }},
        {"frontend_diag",
         [](CommandCall& call) -> Result<Json> {
             // Tag and payload are passed as received, and the answer is JSON null whenever
             // frontend_diag returns, so the page gets nothing back to act on.
             frontend_diag(call.args.text("tag"), call.args.text("payload"));
             return Json(nullptr);
         }},
    };
}

}  // namespace voxloom::app
