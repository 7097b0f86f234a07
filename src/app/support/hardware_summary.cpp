/*
 * Reads the speech engine's hardware cache through the bounded tail read, finds its profile
 * object, and copies a fixed table of members into the reply under the page's key names, using
 * each row's fallback when a member is missing or the profile is not an object.
 */
#include "app/support/hardware_summary.h"

#include "app/support/housekeeping_text.h"
#include "common/known_folders.h"

namespace voxloom::app {
namespace {

// 1 << 20 is 1048576 bytes.
constexpr std::uint64_t kMaxCacheBytes = 1 << 20;

struct ProfileRow {
    const char* member;  // in the cache's `profile`
    const char* key;     // in the reply
    Json fallback;
};

const std::vector<ProfileRow>& profile_rows() {
    static const std::vector<ProfileRow> rows = {
        {"cpu_name", "cpu_name", ""},          {"cpu_cores", "cpu_cores", 0},
        {"ram_total_gb", "ram_gb", 0.0},       {"gpu_name", "gpu_name", ""},
        {"gpu_vram_mb", "gpu_vram_mb", 0},     {"onnx_providers", "providers", Json::array()},
        {"has_dml", "has_dml", false},         {"has_vulkan", "has_vulkan", false},
    };
    return rows;
}

}  // namespace

std::filesystem::path hw_cache_path() {
    if (auto local = folders::local_data()) return *local / folders::kAppId / "hw_cache.json";
    if (auto temp = folders::private_temp()) return temp.value() / folders::kAppId / "hw_cache.json";
    return std::filesystem::path(folders::kAppId) / "hw_cache.json";
}

Json hardware_summary_from(const std::filesystem::path& cache) {
    // A file larger than the cap is cut and then fails to parse: no profile.
    auto text = read_regular_tail(cache, kMaxCacheBytes);
    const std::optional<Json> document = text ? json::parse(text.value()) : std::nullopt;
    const Json* profile = nullptr;
    if (document && document->is_object()) {
        auto it = document->find("profile");
        if (it != document->end()) profile = &*it;
    }
    // An unreadable or unparsable file, a document that is not an object, and a profile that is
    // absent or null all give {ok: false}.
    if (!profile || profile->is_null()) return Json{{"ok", false}};
    Json reply = {{"ok", true}};
    for (const ProfileRow& row : profile_rows()) {
        auto it = profile->is_object() ? profile->find(row.member) : profile->end();
        // A profile that is not an object still gives ok with every fallback; {"ram_total_gb":
        // 15.6} alone gives ram_gb 15.6 and cpu_cores 0.
        reply[row.key] = profile->is_object() && it != profile->end() ? *it : row.fallback;
    }
    return reply;
}

Json get_hardware_summary() { return hardware_summary_from(hw_cache_path()); }

}  // namespace voxloom::app
