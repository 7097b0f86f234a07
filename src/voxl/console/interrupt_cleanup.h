#pragma once
// What an interrupted run leaves behind: on SIGINT, SIGTERM or SIGHUP the console program
// kills the engine process groups it started and removes its temporary clips, then ends
// by the same signal (so the shell sees the conventional status, 130 for Ctrl+C).
//
// The handler does only async-signal-safe work: it reads fixed tables that the guards
// below fill and empty. (SIGKILL cannot be caught: the process layer's guardian ends the
// groups then, and the clips stay in the private temporary folder.)
#include <sys/types.h>

#include <filesystem>

namespace voxl {

// Installs the handlers once; later calls do nothing.
void install_interrupt_cleanup();

// While it lives, an interrupt kills process group `pgid` (SIGKILL).
class InterruptKillsGroup {
public:
    explicit InterruptKillsGroup(pid_t pgid);
    ~InterruptKillsGroup();
    InterruptKillsGroup(InterruptKillsGroup&& other) noexcept;
    InterruptKillsGroup& operator=(InterruptKillsGroup&&) = delete;
    InterruptKillsGroup(const InterruptKillsGroup&) = delete;

private:
    int slot_ = -1;
};

// While it lives, an interrupt deletes `file` and then removes the (by then empty)
// folder `folder`. Paths longer than the table holds are not covered.
class InterruptRemovesClip {
public:
    InterruptRemovesClip(const std::filesystem::path& file, const std::filesystem::path& folder);
    ~InterruptRemovesClip();
    InterruptRemovesClip(InterruptRemovesClip&& other) noexcept;
    InterruptRemovesClip& operator=(InterruptRemovesClip&&) = delete;
    InterruptRemovesClip(const InterruptRemovesClip&) = delete;

private:
    int slot_ = -1;
};

// From now on an interrupt (SIGINT, SIGTERM, SIGHUP) does the clean-up above and then, on a
// thread of its own, ends the process by a normal exit with status 128 + the signal's
// number (130 for Ctrl+C), instead of by the signal: what runs at exit (a leak check of a
// sanitized build) runs for it too. For a command that runs until it is stopped; whatever
// its other threads use must outlive the exit (objects the command never destroys).
void exit_normally_on_interrupt();

// While it lives, the first SIGINT (Ctrl+C) does not end the process: it only marks a
// stop request, which the command reads with stop_requested() and answers by ending its
// work in order. A second SIGINT, and SIGTERM or SIGHUP, end the run as above.
class InterruptRequestsStop {
public:
    InterruptRequestsStop();
    ~InterruptRequestsStop();
    InterruptRequestsStop(const InterruptRequestsStop&) = delete;
    InterruptRequestsStop& operator=(const InterruptRequestsStop&) = delete;

    bool stop_requested() const;
};

}  // namespace voxl
