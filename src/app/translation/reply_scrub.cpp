/*
 * Hides known cloud keys in the reply's three text members; when all three are absent it returns
 * before fetching the key list.
 */
#include "app/translation/reply_scrub.h"

#include "common/cloud_settings.h"

namespace voxloom::app {

void scrub_reply(TranslateResponse& reply) {
    if (!reply.error && !reply.partial_error && !reply.detail) return;
    const auto keys = cloud::known_cloud_keys();
    for (std::optional<std::string>* member : {&reply.error, &reply.partial_error, &reply.detail})
        if (*member) **member = cloud::hide_keys(std::move(**member), keys);
}

}  // namespace voxloom::app
