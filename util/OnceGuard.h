#pragma once

// A once-guard whose initialisation may throw.

#include <atomic>
#include <utility>

namespace ravo::util {

// Runs an initialisation once for all threads, like std::call_once: the
// first caller runs it, callers that come while it runs wait for it, later
// ones return at once. An initialisation that throws leaves the guard unset
// (one of the waiting callers, or the next one, runs it again), and its
// exception leaves through this program's own frames: std::call_once runs
// the initialisation inside the C library's once-function, and unwinding
// through that needs the unwinder library loaded anew, which a process out
// of memory cannot do (it aborts instead of reporting the std::bad_alloc).
//
// As small as a std::once_flag; neither copied nor moved.
class OnceGuard {
public:
    OnceGuard() = default;
    OnceGuard(const OnceGuard&) = delete;
    OnceGuard& operator=(const OnceGuard&) = delete;

    template <class Init>
    void run(Init&& init) {
        int state = state_.load(std::memory_order_acquire);
        while (state != kDone) {
            if (state == kUnset) {
                if (!state_.compare_exchange_weak(state, kRunning, std::memory_order_acquire)) continue;
                try {
                    std::forward<Init>(init)();
                } catch (...) {
                    state_.store(kUnset, std::memory_order_release);
                    state_.notify_all();
                    throw;
                }
                state_.store(kDone, std::memory_order_release);
                state_.notify_all();
                return;
            }
            state_.wait(kRunning, std::memory_order_acquire);
            state = state_.load(std::memory_order_acquire);
        }
    }

    // Whether an initialisation ran to its end.
    bool done() const noexcept { return state_.load(std::memory_order_acquire) == kDone; }

private:
    static constexpr int kUnset = 0;
    static constexpr int kRunning = 1;
    static constexpr int kDone = 2;
    std::atomic<int> state_{kUnset};
};

}  // namespace ravo::util
