#pragma once
// The events a backend emitted to a RecordingHost, and a wait for them.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/recording_host.h"
#include "common/json.h"

namespace voxloom::testkit {

// The payloads of the events named `name`, in order.
std::vector<Json> event_payloads(const app::RecordingHost& host, const std::string& name);

// Waits until `count` events named `name` have come; fails when `limit` passes first (a
// hang, not a speed goal).
::testing::AssertionResult wait_for_events(const app::RecordingHost& host, const std::string& name,
                                           std::size_t count, std::chrono::seconds limit);

}  // namespace voxloom::testkit
