#pragma once
// The loopback cloud text service (tests/support/fake_cloud_service.py) for C++ tests: it
// speaks the OpenAI-compatible chat API, answers from recorded sentence pairs, picks its
// failures by model name (see the script's header) and records every request.
#include <cstdint>
#include <memory>
#include <string>

#include "common/json.h"

namespace voxloom {
class ChildProcess;
}

namespace voxloom::testkit {

class EnvGuard;

// Given in place of the built-in relay base: nothing listens there, so a path that would
// fall back to the built-in relay fails instead of leaving the machine.
inline constexpr const char* kUnreachableRelay = "http://127.0.0.1:9/no-builtin-relay/v1";

class FakeCloud {
public:
    // Starts the service and waits (up to 20 s) for its port; throws when it does not come.
    // `slow_seconds` is the wait of the model "fake-slow" and of paths holding "/slow/".
    explicit FakeCloud(double slow_seconds = 3.0);
    ~FakeCloud();
    FakeCloud(const FakeCloud&) = delete;
    FakeCloud& operator=(const FakeCloud&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>/v1", or with a path before "/v1" ("/relay" gives .../relay/v1),
    // so that the relay and an own endpoint can be told apart on one service.
    std::string base(const std::string& prefix = "") const;
    // Every request so far: a JSON array of {method, path, headers, body}.
    Json requests() const;
    void reset() const;

private:
    std::string exchange(const std::string& method, const std::string& path) const;

    std::shared_ptr<ChildProcess> child_;
    std::uint16_t port_ = 0;
};

// Points the relay at `relay_base` (a loopback address) for the programs and scripts a
// test starts, and unsets the cloud variables the test's own environment may hold.
void use_test_relay(EnvGuard& env, const std::string& relay_base = kUnreachableRelay);

}  // namespace voxloom::testkit
