#pragma once

// The module's settable clock.

#include <chrono>
#include <optional>

namespace ravo::util {

// The module's one clock. Everything that needs "now" (dates, seeds, the check
// date) reads it here, so tests can fix the time.
using SystemTimePoint = std::chrono::system_clock::time_point;

// The current time: the fixed time when one is set, else the system clock.
SystemTimePoint clockNow();

// Fixes the clock at a time (tests) or, with nullopt, returns to the system clock.
void setClockOverride(std::optional<SystemTimePoint> fixed);

// Sets the clock for the lifetime of the object and restores the earlier setting.
class ScopedClockOverride {
public:
    explicit ScopedClockOverride(SystemTimePoint fixed);
    ~ScopedClockOverride();
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

private:
    std::optional<SystemTimePoint> previous_;
};

}  // namespace ravo::util
