#pragma once
// The one exception filter of the shell's boundary with GTK and WebKit: every callback
// the main loop calls runs its body through guarded(), so nothing throws into the loop.
#include <exception>
#include <string>
#include <string_view>

#include "common/logging.h"

namespace voxloom::shell {

template <class Body>
void guarded(std::string_view where, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        log::error(log::kAppTarget, "[Voxloom] " + std::string(where) + " failed: " + e.what());
    } catch (...) {
        log::error(log::kAppTarget, "[Voxloom] " + std::string(where) + " failed: unknown error");
    }
}

}  // namespace voxloom::shell
