/*
 * Serves the current time from one mutex-guarded optional: a set value wins over the system clock,
 * and scoped overrides nest because the constructor saves the value it replaces.
 */
#include "util/Clock.h"

#include <mutex>

namespace ravo::util {
namespace {
std::mutex g_mutex;
std::optional<SystemTimePoint> g_fixed;
}  // namespace

SystemTimePoint clockNow() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_fixed ? *g_fixed : std::chrono::system_clock::now();
}

void setClockOverride(std::optional<SystemTimePoint> fixed) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fixed = fixed;
}

ScopedClockOverride::ScopedClockOverride(SystemTimePoint fixed) {
    // Saving and replacing under one lock keeps another setter from slipping in between.
    std::lock_guard<std::mutex> lock(g_mutex);
    previous_ = g_fixed;
    g_fixed = fixed;
}

ScopedClockOverride::~ScopedClockOverride() { setClockOverride(previous_); }

}  // namespace ravo::util
