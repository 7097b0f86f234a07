#include "app/companions/companion_commands.h"

#include "app/companions/cairnvault_detect.h"
#include "app/companions/cairnvault_export.h"
#include "app/companions/daxo_actions.h"

namespace voxloom::app {

CommandBodies companion_command_bodies(const DaxoTimings& timings) {
    return {
        {"daxo_probe", [](CommandCall&) -> Result<Json> { return daxo_status(); }},
        {"daxo_ensure_service", [timings](CommandCall&) -> Result<Json> { return ensure_daxo_service(timings); }},
        {"daxo_explain",
         [](CommandCall& call) -> Result<Json> {
             ExplainRequest request;
             request.text = call.args.text("text");
             request.mode = call.args.opt_text("mode");
             request.lang = call.args.opt_text("lang");
             request.allow_cloud = call.args.opt_flag("allowCloud");
             request.context = call.args.opt_text("context");
             return explain_with_daxo(request);
         }},
        {"daxo_open", [](CommandCall& call) -> Result<Json> { return open_daxo_term(call.args.opt_text("termId")); }},
        {"daxo_save",
         [](CommandCall& call) -> Result<Json> {
             return save_daxo_term(call.args.text("term"), call.args.value("fields"), call.args.opt_text("lang"));
         }},
        {"cairn_probe", [](CommandCall&) -> Result<Json> { return detect_cairnvault().to_json(); }},
        {"cairn_open", [](CommandCall&) -> Result<Json> { return cairn_open(); }},
        {"cairn_export",
         [](CommandCall& call) -> Result<Json> {
             return cairn_export(call.args.text("markdown"), call.args.text("filenameHint"));
         }},
    };
}

}  // namespace voxloom::app
