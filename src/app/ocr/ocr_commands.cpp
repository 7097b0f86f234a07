/*
 * Maps the ocr_recognize command to a body that passes its paths, optional out_dir and host
 * through to ocr_recognize.
 */
#include "app/ocr/ocr_commands.h"

#include "app/ocr/ocr_job.h"

namespace voxloom::app {

CommandBodies ocr_command_bodies() {
    return {
        {"ocr_recognize",
         [](CommandCall& call) -> Result<Json> {
             return ocr_recognize(call.args.texts("paths"), call.args.opt_text("out_dir"), call.host);
         }},
    };
}

}  // namespace voxloom::app
