// The stop request's ticket and the waits on it.
#include "search/stop_signal.h"

namespace tessovar {

void StopSignal::requestUpTo(std::uint32_t ticket) {
    {
        // Storing under the mutex keeps a waiter from missing the wake-up between testing its
        // ticket and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        stopTicket.store(ticket);
    }
    signal.notify_all();
}

void StopSignal::waitUntilRequested(std::uint32_t ticket) const {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate returns at once if the request came first, and sleeps again after a spurious
    // wake-up.
    signal.wait(lock, [&] { return requested(ticket); });
}

void StopSignal::waitUntilRequested(std::uint32_t ticket,
                                    std::chrono::steady_clock::time_point until) const {
    std::unique_lock<std::mutex> lock(mutex);
    signal.wait_until(lock, until, [&] { return requested(ticket); });
}

}  // namespace tessovar
