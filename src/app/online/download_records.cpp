/*
 * Frees the download busy flag only for the job whose start time is still stored, and turns a
 * DownloadResult into the page's JSON reply.
 */
#include "app/online/download_records.h"

namespace voxloom::app {

bool DownloadBusyGuard::release_busy_flag(MainLock<bool>& busy, std::atomic<std::uint64_t>& started_at,
                                          std::uint64_t token) {
    // The flag's lock is held across the compare and the clearing, so both happen as one step for
    // other lock holders.
    auto flag = busy.lock();
    if (started_at.load() != token) return false;
    *flag = false;
    started_at.store(0);
    return true;
}

Json download_result_json(const DownloadResult& r) {
    // An absent string becomes null; file_paths likewise.
    auto text = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
    Json out = Json::object();
    out["done"] = r.done;
    out["file_path"] = text(r.file_path);
    out["file_paths"] = r.file_paths ? Json(*r.file_paths) : Json(nullptr);
    out["error"] = text(r.error);
    out["error_code"] = text(r.error_code);
    out["cookie_code"] = text(r.cookie_code);
    out["site_zh"] = text(r.site_zh);
    out["site_en"] = text(r.site_en);
    return out;
}

}  // namespace voxloom::app
