// The stop request of the searches, by the ticket of each "go".
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tessovar {

// The stop request of the searches, by ticket: every "go" gets the next ticket, and a request
// covers every ticket issued so far, including a search whose thread has not started yet, and
// none issued later. The nodes read it without a lock; only a search holding its best move
// for "ponderhit" or "stop" waits on it.
class StopSignal {
  public:
    // Asks every search up to this ticket to stop, and wakes those that wait for it.
    void requestUpTo(std::uint32_t ticket);

    bool requested(std::uint32_t ticket) const {
        return stopTicket.load(std::memory_order_relaxed) >= ticket;
    }

    // An infinite or ponder search that has finished its deepest iteration holds its best
    // move here until the request covers its ticket.
    void waitUntilRequested(std::uint32_t ticket) const;
    // A limited search that has found its move early holds it until `until` has come, or the
    // request covers its ticket; it waits without using the processor.
    void waitUntilRequested(std::uint32_t ticket,
                            std::chrono::steady_clock::time_point until) const;

  private:
    std::atomic<std::uint32_t> stopTicket{0};
    mutable std::mutex mutex;
    mutable std::condition_variable signal;
};

}  // namespace tessovar
