#include "rules-runtime/eval/WalkMode.h"

#include <atomic>

namespace kavrelrules_54_0 {

namespace {
// Process-wide rather than per thread: a thread-local variable in the module,
// which the host loads at run time, trips the leak checker's scan at exit.
std::atomic<WalkMode> currentMode{WalkMode::DataDriven};
}  // namespace

WalkMode walkMode() noexcept { return currentMode.load(std::memory_order_relaxed); }

void setWalkMode(WalkMode mode) noexcept { currentMode.store(mode, std::memory_order_relaxed); }

}  // namespace kavrelrules_54_0
