#pragma once
// The main module's locks: the members of AppState and the process-wide engine state.
// A lock whose holder failed is taken over with the main module's warning at every later
// taking.
#include <utility>

#include "common/logging.h"
#include "common/recovering_mutex.h"

namespace voxloom::app {

inline constexpr PoisonWarning kMainLockWarning{
    log::kAppTarget, "[Voxloom] Mutex poisoned, recovering (previous holder panicked)"};

template <class T>
class MainLock : public RecoveringMutex<T> {
public:
    explicit MainLock(T value = T{}) : RecoveringMutex<T>(kMainLockWarning, std::move(value)) {}
};

}  // namespace voxloom::app
