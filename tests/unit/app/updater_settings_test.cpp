// The update commands take the build's own updater settings: a build configured with
// update servers and a key (cmake/ServiceAddresses.cmake, whose checks the release tests
// run) has an updater that is ready, one without them says it is not configured.
#include <gtest/gtest.h>

#include "app/updates/updater.h"
#include "common/service_addresses.h"

namespace {

TEST(updater_settings, the_builds_updater_is_ready_exactly_when_it_was_configured) {
    const voxloom::Status ready = voxloom::app::updater_ready(voxloom::app::builtin_updater_config());
    if (voxloom::services::kUpdateEndpoints.empty() || voxloom::services::kUpdatePubkey.empty()) {
        ASSERT_FALSE(ready.ok());
        EXPECT_TRUE(ready.error().ends_with("is configured in this build")) << ready.error();
    } else {
        // The key a packager set is one the program reads.
        EXPECT_TRUE(ready.ok()) << ready.error();
    }
}

}  // namespace
