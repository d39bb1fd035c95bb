// The once-guard: an initialisation that throws leaves it unset and its
// exception reaches the caller as it was thrown; threads that come at once
// share one initialisation that runs to its end, also when the first of them
// fails. The ThreadSanitizer build runs the threaded cases: a caller that
// reads what the initialisation wrote without knowing it done is a race it
// reports.

#include "util/OnceGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using ravo::util::OnceGuard;

TEST(OnceGuardTest, AThrowingInitialisationLeavesItUnsetAndTheNextCallRunsIt) {
    OnceGuard guard;
    int runs = 0;
    const auto failing = [&] {
        ++runs;
        throw std::bad_alloc();
    };
    EXPECT_THROW(guard.run(failing), std::bad_alloc);
    EXPECT_FALSE(guard.done());
    EXPECT_THROW(guard.run(failing), std::bad_alloc);
    EXPECT_EQ(runs, 2);

    guard.run([&] { ++runs; });
    EXPECT_TRUE(guard.done());
    guard.run([&] { ++runs; });
    guard.run(failing);
    EXPECT_EQ(runs, 3);
}

TEST(OnceGuardThreads, CallersAtOnceShareOneInitialisation) {
    OnceGuard guard;
    std::atomic<int> runs{0};
    std::string value;  // written by the initialisation alone, read by every caller
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> seen(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                guard.run([&] {
                    ++runs;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    value = "set up";
                });
                seen[t] = value;
            });
        }
    }
    EXPECT_EQ(runs.load(), 1);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], "set up") << t;
}

TEST(OnceGuardThreads, AWaitingCallerRunsTheInitialisationThatFailed) {
    OnceGuard guard;
    std::atomic<int> runs{0};
    std::atomic<int> failures{0};
    std::string value;
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> seen(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                try {
                    guard.run([&] {
                        // The first run fails while the others wait for it.
                        if (runs++ == 0) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(50));
                            throw std::bad_alloc();
                        }
                        value = "set up";
                    });
                    seen[t] = value;
                } catch (const std::bad_alloc&) {
                    ++failures;
                }
            });
        }
    }
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(failures.load(), 1);
    int setUp = 0;
    for (const std::string& s : seen) setUp += s == "set up" ? 1 : 0;
    EXPECT_EQ(setUp, kThreads - 1);
    EXPECT_TRUE(guard.done());
}

}  // namespace
