/*
 * Turns manifest text into an UpdateManifest for kUpdatePlatform, or fails with a message naming
 * the first missing or wrong part.
 */
#include "app/updates/update_manifest.h"

#include "common/json.h"

namespace voxloom::app {

Result<UpdateManifest> parse_update_manifest(std::string_view text) {
    const auto document = json::parse(text);
    if (!document || !document->is_object()) return make_error("the update manifest is not a JSON object");
    UpdateManifest manifest;
    const auto version = json::string_member(*document, "version");
    // An empty version counts as missing, whereas notes and pub_date may be absent and default to
    // empty.
    if (!version || version->empty()) return make_error("the update manifest names no version");
    manifest.version = *version;
    manifest.notes = json::string_member(*document, "notes").value_or("");
    manifest.pub_date = json::string_member(*document, "pub_date").value_or("");
    const auto platforms = document->find("platforms");
    // Only the kUpdatePlatform entry is read; entries for other platforms are ignored.
    if (platforms == document->end() || !platforms->is_object() || !platforms->contains(std::string(kUpdatePlatform)))
        return make_error("the update manifest offers no package for " + std::string(kUpdatePlatform));
    const Json& entry = platforms->at(std::string(kUpdatePlatform));
    const auto url = json::string_member(entry, "url");
    const auto signature = json::string_member(entry, "signature");
    if (!url || !signature) return make_error("the update manifest's package needs url and signature");
    if (!url->starts_with("https://")) return make_error("the update package address is not https");
    manifest.url = *url;
    manifest.signature = *signature;
    return manifest;
}

}  // namespace voxloom::app
