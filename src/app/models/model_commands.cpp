/*
 * Builds the table that maps each model command name to a lambda that unpacks the call's arguments
 * and forwards them to the handler. The lambdas that need the state capture it by reference, so
 * the table must not outlive the state. The path-info and reset commands capture nothing.
 */
#include "app/models/model_commands.h"

#include "app/models/model_check.h"
#include "app/models/model_download_commands.h"
#include "app/models/model_refresh.h"
#include "app/models/models_root_commands.h"

namespace voxloom::app {

CommandBodies model_command_bodies(ModelDownloaderState& state) {
    return {
        {"check_models",
         [&state](CommandCall& call) { return check_models(state, call.host, call.args.opt_text("model_key")); }},
        {"start_model_download",
         [&state](CommandCall& call) {
             // The optional key is passed on as is; each handler picks its own default: the main
             // model for check and download, "all" for migrate and refresh.
             return start_model_download(state, call.host, call.args.opt_text("model_key"));
         }},
        {"migrate_models",
         [&state](CommandCall& call) { return migrate_models(state, call.host, call.args.opt_text("model_key")); }},
        {"refresh_model_files",
         [&state](CommandCall& call) { return refresh_model_files(state, call.args.opt_text("model_key")); }},
        {"get_models_path_info", [](CommandCall&) -> Result<Json> { return get_models_path_info(); }},
        {"set_models_path",
         [&state](CommandCall& call) {
             return set_models_path(state, call.args.text("path"), call.args.flag("move_existing"));
         }},
        {"reset_models_path", [](CommandCall&) { return reset_models_path(); }},
    };
}

}  // namespace voxloom::app
