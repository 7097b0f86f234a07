#include "app/companions/companion_commands.h"

#include <exception>
#include <string>

#include "app/companions/cairnvault_detect.h"
#include "app/companions/cairnvault_export.h"
#include "app/companions/daxo_actions.h"
#include "common/service_addresses.h"

namespace voxloom::app {
namespace {

// A body of the blocking pool that fails answers the page's failure object rather than a
// rejected call: the panel reads every Daxo answer the same way.
template <class Work, class OnFailure>
Result<Json> answered(Work work, OnFailure on_failure) {
    try {
        return work();
    } catch (const std::exception& e) {
        return on_failure(e.what());
    }
}

// A probe's reply with the program's download page, as the build names it ("" for none):
// the page's download button opens it or says that there is none.
// The status with the build's download page last (an ordered status keeps its order).
template <typename JsonValue>
JsonValue with_download_page(JsonValue status, std::string_view page) {
    if (status.is_object()) status["download_page"] = std::string(page);
    return status;
}

}  // namespace

CommandBodies companion_command_bodies(const DaxoTimings& timings) {
    return {
        {"daxo_probe",
         [](CommandCall&) -> Result<Json> { return with_download_page(daxo_status(), services::kDaxoDownloadPage); }},
        {"daxo_ensure_service",
         [timings](CommandCall&) -> Result<Json> {
             return answered([&] { return ensure_daxo_service(timings); }, [](const std::string& error) {
                 return Json{{"installed", false}, {"running", false}, {"ready", false}, {"reason", "spawn_failed"},
                             {"message", "拉起 Daxo 失败：" + error}};
             });
         }},
        {"daxo_explain",
         [](CommandCall& call) -> Result<Json> {
             ExplainRequest request;
             request.text = call.args.text("text");
             request.mode = call.args.opt_text("mode");
             request.lang = call.args.opt_text("lang");
             request.allow_cloud = call.args.opt_flag("allowCloud");
             request.context = call.args.opt_text("context");
             return answered([&] { return explain_with_daxo(request); }, [](const std::string& error) {
                 return Json{{"ok", false}, {"kind", "internal"}, {"message", "Daxo 调用失败：" + error}};
             });
         }},
        {"daxo_open", [](CommandCall& call) -> Result<Json> { return open_daxo_term(call.args.opt_text("termId")); }},
        {"daxo_save",
         [](CommandCall& call) -> Result<Json> {
             return save_daxo_term(call.args.text("term"), call.args.value("fields"), call.args.opt_text("lang"));
         }},
        {"cairn_probe",
         [](CommandCall&) -> Result<OrderedJson> {
             return with_download_page(detect_cairnvault().to_json(), services::kCairnvaultDownloadPage);
         }},
        {"cairn_open", [](CommandCall&) -> Result<Json> { return cairn_open(); }},
        {"cairn_export",
         [](CommandCall& call) -> Result<Json> {
             return cairn_export(call.args.text("markdown"), call.args.text("filenameHint"));
         }},
    };
}

}  // namespace voxloom::app
