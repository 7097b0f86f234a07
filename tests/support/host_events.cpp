/*
 * Filters a RecordingHost's records by event name, and polls them until enough have come.
 */
#include "support/host_events.h"

#include <thread>

namespace voxloom::testkit {

std::vector<Json> event_payloads(const app::RecordingHost& host, const std::string& name) {
    std::vector<Json> out;
    for (const Json& record : host.records())
        if (record.value("event", "") == name) out.push_back(record.at("payload"));
    return out;
}

::testing::AssertionResult wait_for_events(const app::RecordingHost& host, const std::string& name,
                                           std::size_t count, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Every 10 ms all records are rescanned; having more than `count` events also succeeds.
    while (event_payloads(host, name).size() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "no " << count << " event(s) " << name << " came";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace voxloom::testkit
