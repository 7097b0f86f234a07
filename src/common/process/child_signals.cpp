/*
 * Clears a fork child's signal handlers and mask before exec.
 */
#include "common/process/child_signals.h"

#include <signal.h>

namespace voxloom::process_internal {

void reset_signals_for_exec() {
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    // SIGKILL and SIGSTOP cannot be given an action, so they are skipped.
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &deflt, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace voxloom::process_internal
