#include "rules-runtime/eval/WalkMode.h"

namespace kavrelrules_54_0 {

namespace {
thread_local WalkMode currentMode = WalkMode::DataDriven;
}  // namespace

WalkMode walkMode() noexcept { return currentMode; }

void setWalkMode(WalkMode mode) noexcept { currentMode = mode; }

}  // namespace kavrelrules_54_0
