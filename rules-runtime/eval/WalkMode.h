#pragma once

// How the walks of the rules visit rows. DataDriven (the default): a rule
// over rows visits only the rows that can change its outcome, and a walk of
// a reference over rows only the rows that hold a value, accepted or
// rejected (RuleInterpreter, ReferenceWalk::restrictToHeldRows). Plain: every
// row of their bounds, as the rules are written; the differential test runs
// the checks both ways and requires the same findings in the same order.
// The setting is the process's; only the tests change it, between checks.

namespace kavrelrules_54_0 {

enum class WalkMode { DataDriven, Plain };

WalkMode walkMode() noexcept;
void setWalkMode(WalkMode mode) noexcept;

// Sets the mode for the scope, and back at its end.
class WalkModeScope {
public:
    explicit WalkModeScope(WalkMode mode) noexcept : previous_(walkMode()) { setWalkMode(mode); }
    ~WalkModeScope() { setWalkMode(previous_); }
    WalkModeScope(const WalkModeScope&) = delete;
    WalkModeScope& operator=(const WalkModeScope&) = delete;

private:
    WalkMode previous_;
};

}  // namespace kavrelrules_54_0
