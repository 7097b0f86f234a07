/*
 * Keeps what a signal handler must undo in fixed global arrays of atomics and fixed-size buffers,
 * so the handler needs no allocation or locks. Guards claim a slot by compare-exchange from free
 * and release it in their destructor. Moves hand over the slot index and leave -1 behind, so only
 * one owner frees the slot. The handler reads the same tables: an armed SIGINT only marks a stop.
 * Otherwise it kills the registered groups and removes the ready clips, then either wakes the exit
 * thread through a pipe or raises the signal again with the default action.
 */
#include "voxl/console/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "common/detached_thread.h"

namespace voxl {
namespace {

// A guard that finds every slot taken keeps slot_ at -1 and covers nothing.
constexpr std::size_t kGroupSlots = 16;
constexpr std::size_t kClipSlots = 256;
constexpr std::size_t kPathBytes = 1024;

// 0: free; a positive value: a process group to kill.
std::array<std::atomic<pid_t>, kGroupSlots> g_groups{};

// The state lets a guard write both paths before the handler may read them: the handler touches
// only Ready slots.
struct ClipSlot {
    // Free, Filling (owned by a guard, not yet readable), Ready (the handler may read it).
    std::atomic<int> state{0};
    char file[kPathBytes];
    char folder[kPathBytes];
};
enum : int { kFree = 0, kFilling = 1, kReady = 2 };
std::array<ClipSlot, kClipSlots> g_clips;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// InterruptRequestsStop: off, armed (the next SIGINT is a stop request), requested.
enum : int { kStopOff = 0, kStopArmed = 1, kStopRequested = 2 };
std::atomic<int> g_stop{kStopOff};

// exit_normally_on_interrupt(): the pipe whose reader ends the process (-1: none).
std::atomic<int> g_exit_pipe{-1};

extern "C" void on_interrupt(int signal_number) {
    const int saved_errno = errno;
    if (signal_number == SIGINT) {
        int armed = kStopArmed;
        // The exchange turns armed into requested once; a second SIGINT finds requested and goes
        // on to the clean-up and the end.
        if (g_stop.compare_exchange_strong(armed, kStopRequested)) {
            errno = saved_errno;
            return;
        }
    }
    // A negative pid sends the signal to the whole process group.
    for (auto& group : g_groups)
        if (const pid_t pgid = group.load(); pgid > 0) ::kill(-pgid, SIGKILL);
    for (auto& clip : g_clips) {
        if (clip.state.load() != kReady) continue;
        ::unlink(clip.file);
        ::rmdir(clip.folder);
    }
    if (const int exit_pipe = g_exit_pipe.load(); exit_pipe >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal_number);
        // One byte carries the signal number to the waiting thread. If the write fails, the
        // handler falls back to ending by the signal.
        if (::write(exit_pipe, &number, 1) == 1) {
            errno = saved_errno;
            return;
        }
    }
    // End by the same signal: default action, raised again; it is delivered when this
    // handler returns (the signal is blocked while it runs).
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    errno = saved_errno;
}

// Room must stay for the terminating null, so at most 1023 bytes fit.
bool fits(const std::string& path) { return !path.empty() && path.size() < kPathBytes; }

}  // namespace

void install_interrupt_cleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        // All three signals are blocked while the handler runs, so a second one waits instead of
        // cutting into the clean-up.
        for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
        // Interrupted system calls resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        for (int signal_number : kSignals) {
            struct sigaction previous {};
            // A signal that the caller of voxl chose to ignore (nohup) stays ignored.
            if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
            ::sigaction(signal_number, &action, nullptr);
        }
    });
}

void exit_normally_on_interrupt() {
    static std::once_flag once;
    std::call_once(once, [] {
        install_interrupt_cleanup();
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;  // interrupts end the process by the signal
        voxloom::start_detached_thread([read_end = ends[0]] {
            unsigned char number = 0;
            ssize_t got = 0;
            // A read is retried on EINTR; end of input or another failure still exits, with the
            // SIGTERM status.
            do got = ::read(read_end, &number, 1);
            while (got < 0 && errno == EINTR);
            std::exit(got == 1 ? 128 + number : 128 + SIGTERM);
        });
        // The write end is published only after the reader thread has been started.
        g_exit_pipe.store(ends[1]);
    });
}

InterruptKillsGroup::InterruptKillsGroup(pid_t pgid) {
    if (pgid <= 0) return;
    for (std::size_t i = 0; i < g_groups.size(); ++i) {
        pid_t expected = 0;
        // A compare-exchange from 0 claims a free slot atomically, so guards on different threads
        // never share one.
        if (g_groups[i].compare_exchange_strong(expected, pgid)) {
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

InterruptKillsGroup::~InterruptKillsGroup() {
    if (slot_ >= 0) g_groups[static_cast<std::size_t>(slot_)].store(0);
}

InterruptKillsGroup::InterruptKillsGroup(InterruptKillsGroup&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

InterruptRemovesClip::InterruptRemovesClip(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::string file_text = file.string();
    const std::string folder_text = folder.string();
    if (!fits(file_text) || !fits(folder_text)) return;
    for (std::size_t i = 0; i < g_clips.size(); ++i) {
        int expected = kFree;
        if (!g_clips[i].state.compare_exchange_strong(expected, kFilling)) continue;
        // The size plus one copies the terminating null; fits has checked that it lies inside the
        // buffer.
        std::memcpy(g_clips[i].file, file_text.c_str(), file_text.size() + 1);
        std::memcpy(g_clips[i].folder, folder_text.c_str(), folder_text.size() + 1);
        // Ready is stored only after both paths are complete, so the handler never reads a
        // half-written path.
        g_clips[i].state.store(kReady);
        slot_ = static_cast<int>(i);
        return;
    }
}

InterruptRemovesClip::~InterruptRemovesClip() {
    if (slot_ >= 0) g_clips[static_cast<std::size_t>(slot_)].state.store(kFree);
}

InterruptRemovesClip::InterruptRemovesClip(InterruptRemovesClip&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

InterruptRequestsStop::InterruptRequestsStop() {
    install_interrupt_cleanup();
    // The handlers are installed first, so an armed mark has a handler to read it.
    g_stop.store(kStopArmed);
}

// Back to off: later SIGINTs end the run, and a stop requested but not yet read is dropped.
InterruptRequestsStop::~InterruptRequestsStop() { g_stop.store(kStopOff); }

bool InterruptRequestsStop::stop_requested() const { return g_stop.load() == kStopRequested; }

}  // namespace voxl
