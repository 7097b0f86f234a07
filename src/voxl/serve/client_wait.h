#pragma once
// How much of a wait on an empty socket is the client's. A connection's reader that waits
// for its client starts its wait anew at least every kWaitSlice, and while the server
// runs it comes back to bytes that arrive at once: when it finds bytes waiting, they came
// just now. A wait that ends with bytes waiting more than kLateReturn after it began ended
// late: its reader was not running when they came (the process stood still, or the
// machine gave it no time), and when they came is not known. Bytes that have arrived
// count for the client, so none of such a wait is charged to it.
#include <chrono>

namespace voxl::serve {

inline constexpr std::chrono::milliseconds kWaitSlice{500};
inline constexpr std::chrono::milliseconds kLateReturn = 2 * kWaitSlice;

// When bytes found waiting at `seen`, in a wait on the empty socket that began at `since`,
// are taken to have arrived.
template <class TimePoint>
TimePoint judged_arrival(TimePoint since, TimePoint seen) {
    return seen - since > kLateReturn ? since : seen;
}

}  // namespace voxl::serve
